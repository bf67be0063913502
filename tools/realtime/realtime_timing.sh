#!/usr/bin/env bash
# Times the real game in a battle (the countdown after resuming from pause)
# and its CPU use at the main menu, under its own Xvfb with Mesa's software
# OpenGL; see realtime_timing.py.
#   tools/realtime/realtime_timing.sh [BUILD_FOLDER] [SCREEN] [ROUNDS]
#       SCREEN the Xvfb screen as WIDTHxHEIGHT (1920x1080; for the CPU use
#       while waiting, a small one such as 640x360)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
screen="${2:-1920x1080}"
rounds="${3:-3}"
vorms="$build/bin/vorms"
[ -x "$vorms" ] || { echo "no game binary at $vorms (build first)"; exit 2; }
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 ${screen}x24" python3 "$here/realtime_timing.py" "$vorms" "$rounds"
