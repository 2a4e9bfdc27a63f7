#!/usr/bin/env bash
# Runs the named conformance scripts through an sq binary and compares outputs.
# usage: conformance.sh SQ CORPUS_DIR NAME...
set -u
sq=$1
corpus=$2
shift 2
work="$(mktemp -d "${TMPDIR:-/tmp}/sqconf.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -R "$corpus/." "$work/"
cd "$work"
failed=0
for name in "$@"; do
  if ! timeout 30 "$sq" "$name.nut" </dev/null 2>/dev/null | cmp -s - "$name.out"; then
    echo "FAIL $name"
    failed=$((failed + 1))
  fi
done
echo "$(($# - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
