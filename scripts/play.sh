#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and runs the bundled game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -x build/release/bin/mosk-run ]; then
  exec build/release/bin/mosk-run "$@" games/demo
fi
echo "The program is not built yet: the engine libraries are in build/release/bin." >&2
