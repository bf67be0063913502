#!/usr/bin/env bash
# Times the real game's start-up and splash in wall time under its own Xvfb
# (1920 x 1080, Mesa's software OpenGL); see splash_timing.py.
#   tools/realtime/splash_timing.sh [BUILD_FOLDER]    (default build/)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
vorms="$build/bin/vorms"
[ -x "$vorms" ] || { echo "no game binary at $vorms (build first)"; exit 2; }
export LIBGL_ALWAYS_SOFTWARE=1
# hostile_files.sh runs its own script the same way, with its own arguments.
exec xvfb-run -a -s "-screen 0 1920x1080x24" python3 "$here/${VORMS_TIMING_SCRIPT:-splash_timing.py}" "$vorms" "${@:2}"
