-- string.find with a pattern stepping through every word of a 1 MiB text; prints the seconds spent.
local text = "lorem ipsum dolor sit amet, consectetur adipiscing elit "
while #text < 1048576 do text = text .. text end
text = text:sub(1, 1048576)
local start = os.clock()
local words, pos = 0, 1
while true do
  local b, e = string.find(text, "%l+", pos)
  if not b then break end
  words = words + 1
  pos = e + 1
end
assert(words >= 100000)
print(os.clock() - start)
