#!/usr/bin/env bash
# Installs what is missing, builds the game and its pictures and sounds, and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
mkdir -p "$root/build"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
cd "$root/build/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; starting the game on a virtual screen (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./vorms
fi
exec ./vorms
