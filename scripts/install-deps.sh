#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the project needs.
# Idempotent: packages already present are skipped.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl-dev libegl-dev
  libtinyxml2-dev libstb-dev libpng-dev libjpeg-dev zlib1g-dev libutfcpp-dev
  libcairo2-dev libfreetype-dev libvorbis-dev libogg-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-linuxlibertine
  xvfb xauth x11-utils xdotool libgl1-mesa-dri mesa-utils imagemagick xfonts-base
  appstream desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
