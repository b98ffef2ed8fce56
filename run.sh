#!/usr/bin/env bash
# Installs what is missing, builds the game and its sample data in release, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORV_TESTS=OFF -DKORV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
# The game decides how to run: in its window (full screen) when a display is there, as a headless
# game of the sample scenario when there is none or when an option of the headless game is given.
# `./run.sh --windowed` asks for a 1024 x 768 window, `./run.sh --headless` for the headless game,
# `./run.sh --help` lists every option.
exec "$build/bin/korvane" --data "$build/gamedata" "$@"
