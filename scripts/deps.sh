#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# skipping those already present. Runs as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  fonts-liberation fonts-dejavu-core
  libxcb1-dev
  xvfb xdotool x11-utils imagemagick
  poppler-utils
  cups cups-bsd cups-client printer-driver-cups-pdf
  desktop-file-utils appstream dpkg-dev file
  clang libclang-rt-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
