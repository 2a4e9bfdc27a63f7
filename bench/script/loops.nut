local x = 0;
for (local i = 0; i < 3000; i++) {
  for (local j = 0; j < 1000; j++) {
    x = (x + i * j + (j & 7)) % 1000003;
  }
}
print(x + "\n");
