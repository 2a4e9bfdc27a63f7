// blob writen/readn of one million 32-bit integers; returns the seconds spent.
local count = 1000000;
local start = clock();
local b = blob();
for (local i = 0; i < count; i++) b.writen(i, 'i');
b.seek(0);
local sum = 0;
for (local i = 0; i < count; i++) sum += b.readn('i');
if (b.len() != count * 4) throw "wrong length";
return clock() - start;
