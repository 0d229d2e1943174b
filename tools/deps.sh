#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing
# (fonts-wqy-microhei: a Chinese font for Wine's windows in the screenshots;
# npm: the workflow validator that `make test` installs under build/npm).
# Runs as root (or through sudo when available); safe to run again.
set -euo pipefail

packages=(
  cmake make g++ pkg-config python3
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xdotool x11-utils x11-xserver-utils imagemagick
  fonts-wqy-microhei git
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm may come with another build of Node.js than Debian's: only the command counts.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
