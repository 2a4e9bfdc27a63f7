local function make(k) return function(x) return x + k end end
local f = make(3)
local s = 0
for i = 0, 1999999 do s = f(s) & 0xffff end
print(s)
