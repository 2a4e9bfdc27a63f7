#!/usr/bin/env bash
# Runs the named conformance scripts through an sq binary and compares outputs.
# With --compiled each script is first compiled to a closure file (sq -c -o)
# and that file is run instead, so every function goes through write and read;
# scripts that do not compile are run from source.
# usage: conformance.sh [--compiled] SQ CORPUS_DIR NAME...
set -u
compiled=0
if [ "${1:-}" = "--compiled" ]; then
  compiled=1
  shift
fi
sq=$1
corpus=$2
shift 2
work="$(mktemp -d "${TMPDIR:-/tmp}/sqconf.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -R "$corpus/." "$work/"
cd "$work"
failed=0
for name in "$@"; do
  file="$name.nut"
  if [ "$compiled" -eq 1 ] && timeout 30 "$sq" -c -o "$name.cnut" "$name.nut" </dev/null >/dev/null 2>&1; then
    file="$name.cnut"
  fi
  if ! timeout 30 "$sq" "$file" </dev/null 2>/dev/null | cmp -s - "$name.out"; then
    echo "FAIL $name"
    failed=$((failed + 1))
  fi
done
echo "$(($# - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
