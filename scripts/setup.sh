#!/usr/bin/env bash
# Installs what building, running and testing V.O.R.M.S. needs, from Debian's
# packages only. Safe to run again: packages already present are skipped.
set -euo pipefail
source "$(dirname "$0")/clang_format_version.sh"

PACKAGES=(
  cmake make g++ pkg-config python3
  libsdl2-dev libsdl2-mixer-dev libglew-dev libgl1-mesa-dev libgl1-mesa-dri
  libstb-dev libpng-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  libgtest-dev libenet-dev
  clang libclang-rt-dev "clang-format-$CLANG_FORMAT_VERSION"
  librsvg2-bin lame sox
  xvfb xauth xdotool x11-utils xfonts-base
  desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these Debian packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
