class Counter {
  n = 0;
  function add(k) { n += k; return this; }
  function get() { return n; }
}
local c = Counter();
for (local i = 0; i < 2000000; i++) c.add(i & 3);
print(c.get() + "\n");
