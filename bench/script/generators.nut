function range(n) { for (local i = 0; i < n; i++) yield i; }
local s = 0;
foreach (v in range(500000)) s += v & 7;
print(s + "\n");
