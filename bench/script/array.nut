local total = 0;
for (local r = 0; r < 10; r++) {
  local a = [];
  for (local i = 0; i < 200000; i++) a.append(i);
  local s = 0;
  for (local i = 0; i < a.len(); i++) s = (s + a[i]) & 0xffff;
  total += s % 1000;
}
print(total + "\n");
