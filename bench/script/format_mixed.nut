// format() of mixed arguments; returns the seconds spent.
local start = clock();
local n = 0;
for (local i = 0; i < 200000; i++) {
  local s = format("%s=%d (%.2f%%) [%5s] %x", "name", i, i * 0.5, "ok", i);
  n += s.len();
}
return clock() - start;
