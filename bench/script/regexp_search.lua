-- string.find with a pattern through a 1 MiB text whose only match is at its end; prints the seconds spent.
local text = "lorem ipsum dolor sit amet, consectetur adipiscing elit "
while #text < 1048576 do text = text .. text end
text = text:sub(1, 1048576 - 10) .. "key=12345;"
local start = os.clock()
local found = 0
for i = 1, 10 do
  local b = string.find(text, "key=%d+;")
  if b then found = b - 1 end
end
assert(found == 1048576 - 10, "wrong match")
print(os.clock() - start)
