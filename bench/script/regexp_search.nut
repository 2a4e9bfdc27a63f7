// regexp search through a 1 MiB text whose only match is at its end; returns the seconds spent.
local text = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
while (text.len() < 1048576) text += text;
text = text.slice(0, 1048576 - 10) + "key=12345;";
local re = regexp("key=[0-9]+;");
local start = clock();
local found = 0;
for (local i = 0; i < 10; i++) {
  local r = re.search(text);
  if (r != null) found = r.begin;
}
if (found != 1048576 - 10) throw "wrong match at " + found;
return clock() - start;
