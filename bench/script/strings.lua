local n = 0
for r = 0, 19 do
  local s = ""
  for i = 0, 3999 do s = s .. "ab" .. (i % 10) end
  n = n + #s
end
print(n)
