#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 20) on its seed
# corpus, one after the other. New inputs go to build/fuzz/corpus/<target>/,
# crashes to build/fuzz/artifacts/. Extra arguments go to every target.
#   scripts/fuzz.sh [SECONDS] [-- libFuzzer options]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
[ "${1:-}" = "--" ] && shift
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/artifacts
status=0
for seeds in fuzz/seeds/*/; do
  target="$(basename "$seeds")"
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target (${seconds}s)"
  if ! "build/fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" "$@" "$corpus" "$seeds" \
      >"build/fuzz/$target.log" 2>&1; then
    status=1
    tail -n 40 "build/fuzz/$target.log"
  fi
  grep -E '^#[0-9]+.*(DONE|INITED)|stat::number_of_executed_units' "build/fuzz/$target.log" | tail -n 2 || true
done
exit $status
