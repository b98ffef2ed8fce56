#!/usr/bin/env bash
# Makes the README's pictures from the screenshots of the last whole-game check:
#   readme_pictures.sh BUILD/tests/wholeprogram/play/steps docs/screens
# Each main screen becomes a 512 x 384 JPEG named after its step.
set -eu
steps=$1 dest=$2
mkdir -p "$dest"
for name in menu new-game city-frame talk activity directory-Directory newspaper gang-war blackjack end-of-game; do
    file=$(ls "$steps"/[0-9][0-9]-"$name".png 2>/dev/null | head -n 1)
    [ -n "$file" ] || { echo "no screenshot of $name"; continue; }
    convert "$file" -resize 512x384 -strip -quality 80 "$dest/$name.jpg"
done
du -ch "$dest"/*.jpg | tail -n 1
