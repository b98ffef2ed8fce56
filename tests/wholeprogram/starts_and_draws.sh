#!/usr/bin/env bash
# Starts the game in a window on a private X server, waits for the screenshot of its 30th frame,
# then ends it. Fails when the game dies first or the picture is not a PNG of some substance.
set -u
game=$1 data=$2 shot=$3
. "$(dirname "$0")/xsession.sh"
rm -f "$shot"
cd "$data" || exit 1
config=$(mktemp -d) saves=$(mktemp -d)
trap 'stop_session; rm -rf "$config" "$saves"' EXIT
start_x
start_game env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy KORV_SCREENSHOT="$shot" KORV_SCREENSHOT_FRAME=30 \
    KORV_CONFIG_DIR="$config" KORV_SAVE_DIR="$saves" "$game" --windowed
for _ in $(seq 1 600); do
    [ -s "$shot" ] && break
    game_alive || { echo "the game ended before its screenshot"; exit 1; }
    sleep 0.1
done
[ -s "$shot" ] || { echo "no screenshot within 60 s"; exit 1; }
[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG"; exit 1; }
size=$(stat -c %s "$shot")
[ "$size" -gt 10000 ] || { echo "the picture is nearly empty ($size bytes)"; exit 1; }
echo "screenshot $shot: $size bytes"
