local x = 0
for i = 0, 2999 do
  for j = 0, 999 do
    x = (x + i * j + (j & 7)) % 1000003
  end
end
print(x)
