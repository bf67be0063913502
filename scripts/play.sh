#!/usr/bin/env bash
# Installs what is missing, builds the game and its pictures and sounds, and starts it.
# The player's build has a folder of its own, build-play/: an optimised build
# without the test programs, where a compiler warning never stops the build.
# The test command's folders (build/, build-asan/) stay as they are, so going
# from one to the other rebuilds nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
dir="$root/build-play"
mkdir -p "$dir"
bash "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DVORMS_WERROR=OFF -DVORMS_BUILD_TESTS=OFF
cd "$dir/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; starting the game on a virtual screen (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./vorms
fi
exec ./vorms
