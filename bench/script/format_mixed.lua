-- string.format of mixed arguments; prints the seconds spent.
local start = os.clock()
local n = 0
for i = 0, 199999 do
  local s = string.format("%s=%d (%.2f%%) [%5s] %x", "name", i, i * 0.5, "ok", i)
  n = n + #s
end
print(os.clock() - start)
