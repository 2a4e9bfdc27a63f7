local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({n = 0}, Counter) end
function Counter:add(k) self.n = self.n + k return self end
function Counter:get() return self.n end
local c = Counter.new()
for i = 0, 1999999 do c:add(i & 3) end
print(c:get())
