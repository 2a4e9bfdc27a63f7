#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and runs the bundled game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j2
options=()
# Without a display the game still runs, offscreen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  options+=(--headless)
fi
build/release/bin/mosk-run "${options[@]}" "$@" games/demo
echo "The game's log: games/demo/script_log.txt"
