#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and runs the bundled
# game. Without a display it runs headless for half a minute of game time and
# leaves screenshots in build/demo-shots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j2
options=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shots=build/demo-shots
  rm -rf "$shots" && mkdir -p "$shots"
  options+=(--headless --frames 1800 --screenshot-every 120 "$shots")
  echo "No display: running headless; screenshots go to $shots/" >&2
fi
build/release/bin/mosk-run "${options[@]}" "$@" games/demo
echo "The game's log: games/demo/script_log.txt"
