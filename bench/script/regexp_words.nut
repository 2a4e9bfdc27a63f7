// regexp search stepping through every word of a 1 MiB text; returns the seconds spent.
local text = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
while (text.len() < 1048576) text += text;
text = text.slice(0, 1048576);
local re = regexp("[a-z]+");
local start = clock();
local words = 0, pos = 0;
while (true) {
  local r = re.search(text, pos);
  if (r == null) break;
  words++;
  pos = r.end;
}
if (words < 100000) throw "too few words: " + words;
return clock() - start;
