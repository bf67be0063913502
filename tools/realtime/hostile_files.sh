#!/usr/bin/env bash
# Start-up time and peak memory of the real game with hostile files among its
# resources, under its own Xvfb; see hostile_files.py.
#   tools/realtime/hostile_files.sh [BUILD_FOLDER] [ROUNDS] [ten]    (default build/, 2)
exec env VORMS_TIMING_SCRIPT=hostile_files.py bash "$(dirname "$0")/splash_timing.sh" "$@"
