#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: first the
# normal build, then the address/undefined-behaviour sanitizer build. Tests that
# open a window run under Xvfb with Mesa's software OpenGL.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}"

run_suite() {
  local dir="$1"; shift
  mkdir -p "$dir"
  bash "$root/scripts/build.sh" "$dir" "$@"
  ( cd "$dir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
      ctest --output-on-failure -j "$(nproc)" )
}

# The sources follow the house style (.clang-format); both builds stop on any
# compiler warning.
bash "$root/scripts/check_format.sh"
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORMS_WERROR=ON
# The sanitizer build reuses the normal build's pictures and sounds.
run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVORMS_SANITIZE=ON -DVORMS_WERROR=ON -DVORMS_BUILD_ASSETS=OFF \
  -DVORMS_RESOURCE_SOURCE="$root/build/Resources"
echo "test: all suites passed"
