#!/usr/bin/env bash
# Installs a build into a temporary prefix and runs the installed programs
# from there: the bundled game through mosk-run, a one-frame game through
# mosk itself, and an archive round trip through mosk-archive.
# usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
prefix=$(mktemp -d /tmp/mosk-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/mosk bin/mosk-run bin/mosk-archive bin/sq bin/Ayame.so \
            lib/libVellCore.so lib/libVellGraphics.so lib/libVellSound.so lib/libVellMovie.so lib/libVellInput.so \
            share/mosk/games/demo/start.nut share/mosk/games/demo/config.xml share/doc/mosk/getting-started.md; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done
# The programs find the engine libraries in lib/, not in the build tree.
for program in mosk mosk-run mosk-archive; do
  if LD_LIBRARY_PATH= ldd "$prefix/bin/$program" | grep -E "libVell[A-Za-z]*\.so" | grep -vq "=> $prefix/bin/../lib/"; then
    fail "$program does not load the engine libraries from $prefix/lib"
  fi
done

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Mesa's software GL keeps a few blocks past exit in sanitizer builds.
export ASAN_OPTIONS=detect_leaks=0
demo="$prefix/share/mosk/games/demo"
timeout -k 5 120 "$prefix/bin/mosk-run" --headless --unpaced --frames 3 "$demo" || fail "the installed demo did not run"
[ -f "$demo/script_log.txt" ] && grep -q "エラー" "$demo/script_log.txt" && fail "the demo logged an error: $(cat "$demo/script_log.txt")"

# mosk runs the game beside it: a script that ends after its first frame.
printf '\xff\xfe' >"$prefix/bin/start.nut"
printf 'print("installed mosk ran\\n");\n' | iconv -f UTF-8 -t UTF-16LE >>"$prefix/bin/start.nut"
(cd / && timeout -k 5 60 "$prefix/bin/mosk") || fail "the installed mosk failed"
grep -q "installed mosk ran" "$prefix/bin/script_log.txt" || fail "the installed mosk did not run start.nut"

"$prefix/bin/mosk-archive" pack "$demo" "$prefix/demo.dat" >/dev/null || fail "mosk-archive pack failed"
"$prefix/bin/mosk-archive" list "$prefix/demo.dat" | grep -q "start.nut" || fail "the archive lacks start.nut"
echo "check-install: ok ($prefix)"
