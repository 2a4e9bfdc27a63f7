local keys = {}
for i = 0, 49999 do keys[#keys + 1] = "key" .. i end
local hits = 0
for r = 0, 9 do
  local t = {}
  for _, k in ipairs(keys) do t[k] = r end
  for _, k in ipairs(keys) do if t[k] ~= nil then hits = hits + t[k] end end
end
print(hits)
