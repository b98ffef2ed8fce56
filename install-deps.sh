#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test; only the missing ones.
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
    libpng-dev libjpeg-dev zlib1g-dev
    libfreetype-dev fonts-dejavu-core libcairo2-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
    liblua5.4-dev nlohmann-json3-dev
    xvfb xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
