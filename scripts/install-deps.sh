#!/usr/bin/env bash
# Puts every Debian package that building, running and testing SONDRIX needs on this machine.
# Does nothing slow when they are all there already.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  juce-modules-source libasound2-dev libfreetype-dev libfontconfig-dev
  libx11-dev libxrandr-dev libxinerama-dev libxext-dev libxcursor-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  libtag1-dev libmp3lame-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libgtest-dev libebur128-dev
  lame flac
  ffmpeg python3-mutagen  # the tests' fixtures tagged as other programs tag them, and their independent reader
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  xdg-utils  # xdg-open: the desktop opener of folders, documents and web addresses
  openbox    # a window manager for the tests of the window's placement and focus
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Instalando: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
