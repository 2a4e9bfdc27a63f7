function make(k) { return function(x) : (k) { return x + k; }; }
local f = make(3);
local s = 0;
for (local i = 0; i < 2000000; i++) s = f(s) & 0xffff;
print(s + "\n");
