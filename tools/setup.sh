#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Quick when everything is present: it only asks dpkg.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config python3 git
  libsdl2-dev xvfb xauth xdotool libgl1-mesa-dri libegl-dev libgles-dev python3-glad
  libstb-dev libglm-dev libbullet-dev libopenal-dev nlohmann-json3-dev
  libzip-dev zipcmp zipmerge ziptool libcurl4-openssl-dev librecast-dev libtweeny-dev
  fonts-dejavu-core libgtest-dev libgmock-dev googletest libbenchmark-dev vorbis-tools
  clang libclang-rt-14-dev ccache ninja-build lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
