local function range(n) return coroutine.wrap(function() for i = 0, n - 1 do coroutine.yield(i) end end) end
local s = 0
for v in range(500000) do s = s + (v & 7) end
print(s)
