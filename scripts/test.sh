#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test,
# then builds the fuzz targets and runs each briefly on its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev "$@"
bash scripts/fuzz.sh "${VELL_FUZZ_SECONDS:-20}"
