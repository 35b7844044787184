#!/usr/bin/env bash
# Installs the Debian packages that Quillex Engels needs, skipping those
# already present. Runs as root (or through sudo).
#   scripts/deps.sh run     building and running the program (scripts/run.sh)
#   scripts/deps.sh test    that, plus what the tests, fuzzing and the
#                           package checks use (scripts/test.sh); the default
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  qt6-translations-l10n
  fonts-liberation fonts-dejavu-core
  libxcb1-dev libfontconfig-dev
  # Speech: Qt's text-to-speech (its CMake package needs QtQmlIntegration,
  # which Debian's qt6-speech-dev does not pull in) and its two engines.
  qt6-speech-dev qt6-declarative-dev libqt6texttospeech6
  qt6-speech-flite-plugin qt6-speech-speechd-plugin
)
test_packages=(
  xvfb xdotool x11-utils x11-xserver-utils imagemagick
  poppler-utils
  cups-daemon cups-client cups-filters
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  orca
  # A real run of the speech engine without a sound card: a private
  # PulseAudio and speech-dispatcher that has flite write to a file.
  pulseaudio speech-dispatcher speech-dispatcher-audio-plugins flite
  desktop-file-utils appstream dpkg-dev file man-db
  clang libclang-rt-dev
  openssh-server openssh-client sshfs fuse3 util-linux
  # The same lessons on an SMB share: a private Samba server, smbnetfs.
  samba smbnetfs
)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # Samba is here for the tests' private servers alone: the file server
  # that its installation starts and enables for the machine is stopped and
  # disabled again (where Samba was already installed, it is left alone).
  if [[ " ${missing[*]} " == *" samba "* ]] && command -v systemctl >/dev/null; then
    $sudo systemctl disable --now --quiet smbd nmbd samba-ad-dc 2>/dev/null || true
  fi
fi
