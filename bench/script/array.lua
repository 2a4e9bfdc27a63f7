local total = 0
for r = 0, 9 do
  local a = {}
  for i = 0, 199999 do a[#a + 1] = i end
  local s = 0
  for i = 1, #a do s = (s + a[i]) & 0xffff end
  total = total + s % 1000
end
print(total)
