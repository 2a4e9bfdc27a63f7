local n = 0;
for (local r = 0; r < 20; r++) {
  local s = "";
  for (local i = 0; i < 4000; i++) s += "ab" + (i % 10);
  n += s.len();
}
print(n + "\n");
