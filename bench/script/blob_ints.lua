-- string.pack/string.unpack of one million 32-bit integers; prints the seconds spent.
local count = 1000000
local start = os.clock()
local parts = {}
for i = 0, count - 1 do parts[#parts + 1] = string.pack("<i4", i) end
local data = table.concat(parts)
local sum, pos = 0, 1
for i = 0, count - 1 do
  local v
  v, pos = string.unpack("<i4", data, pos)
  sum = sum + v
end
assert(#data == count * 4)
print(os.clock() - start)
