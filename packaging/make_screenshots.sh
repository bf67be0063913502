#!/usr/bin/env bash
# Remakes packaging/screenshots/*.png, the screenshots the AppStream metadata
# names: plays screenshots.txt through the real game loop with vorms_scenario
# (under Xvfb) and scales each shot to 1280 x 720.
# Usage: bash packaging/make_screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
( cd "$build/bin" && LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1920x1080x24" ./vorms_scenario "$here/screenshots.txt" --out "$work" )
mkdir -p "$here/screenshots"
for shot in "$work"/*.png; do
  name="$(basename "$shot" .png)"
  cat >"$work/$name.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="1280" height="720">
<image width="1280" height="720" xlink:href="$name.png"/></svg>
SVG
  rsvg-convert -o "$here/screenshots/$name.png" "$work/$name.svg"
  echo "screenshot: packaging/screenshots/$name.png"
done
