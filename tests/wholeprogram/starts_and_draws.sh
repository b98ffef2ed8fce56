#!/usr/bin/env bash
# Starts the game in a window on a virtual X server, waits for the screenshot of its 30th frame,
# then ends it. Fails when the game dies first or the picture is not a PNG of some substance.
set -u
game=$1 data=$2 shot=$3
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }
rm -f "$shot"
cd "$data" || exit 1
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy KORV_SCREENSHOT="$shot" KORV_SCREENSHOT_FRAME=30 \
    KORV_CONFIG_DIR="$(mktemp -d)" KORV_SAVE_DIR="$(mktemp -d)" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --windowed &
runner=$!
for _ in $(seq 1 600); do
    [ -s "$shot" ] && break
    kill -0 "$runner" 2>/dev/null || { echo "the game ended before its screenshot"; exit 1; }
    sleep 0.1
done
# The picture is all this check needs: the game is stopped outright, and its X server with it.
pkill -KILL -f -- "$game --windowed" 2>/dev/null
wait "$runner" 2>/dev/null
[ -s "$shot" ] || { echo "no screenshot within 60 s"; exit 1; }
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG"; exit 1; }
size=$(stat -c %s "$shot")
[ "$size" -gt 10000 ] || { echo "the picture is nearly empty ($size bytes)"; exit 1; }
echo "screenshot $shot: $size bytes"
