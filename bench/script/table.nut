local keys = [];
for (local i = 0; i < 50000; i++) keys.append("key" + i);
local hits = 0;
for (local r = 0; r < 10; r++) {
  local t = {};
  foreach (k in keys) t[k] <- r;
  foreach (k in keys) if (k in t) hits += t[k];
}
print(hits + "\n");
