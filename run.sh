#!/usr/bin/env bash
# Installs what is missing, builds the game and its sample data in release, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORV_TESTS=OFF -DKORV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
# Until every in-game page is built, the game's main job is a headless game of the sample scenario.
# `./run.sh --windowed` opens the game's menu in a window, `./run.sh --fullscreen` on the whole screen.
case "${1:-}" in
    "") set -- --headless ;;
    --fullscreen) shift ;;
esac
exec "$build/bin/korvane" --data "$build/gamedata" "$@"
