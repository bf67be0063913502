#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: first the
# normal build (build/), then the address/undefined-behaviour sanitizer build
# (build-asan/). Tests that open a window run under Xvfb with Mesa's software
# OpenGL. Both builds stop on any compiler warning; the player's build
# (scripts/play.sh, build-play/) is a folder of its own and never does.
#
#   bash scripts/test.sh           everything
#   bash scripts/test.sh --quick   the style check, the normal build and the
#                                  `fast` and `window` tests: no whole matches,
#                                  real binary or install (`e2e`), no sanitizer build
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
bash "$root/scripts/setup.sh"

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}"

# run_suite <folder> <ctest options...> -- <cmake options...>
run_suite() {
  local dir="$1"; shift
  local ctest_args=()
  while [ "$1" != "--" ]; do ctest_args+=("$1"); shift; done
  shift
  mkdir -p "$dir"
  bash "$root/scripts/build.sh" "$dir" "$@"
  ( cd "$dir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
      ctest --output-on-failure -j "$(nproc)" "${ctest_args[@]}" ) || rerun_leakcheck_crashes "$dir"
}

# A run whose only failures are the leak checker crashing at exit (see
# scripts/leakcheck_crashes.py) runs those tests once more; any other failure
# stands.
rerun_leakcheck_crashes() {
  local dir="$1" failed crashed
  failed=$(grep -c . "$dir/Testing/Temporary/LastTestsFailed.log" 2> /dev/null) || failed=0
  crashed=$(python3 "$root/scripts/leakcheck_crashes.py" "$dir")
  if [ -z "$crashed" ] || [ "$(printf '%s\n' "$crashed" | grep -c .)" != "$failed" ]; then
    return 1
  fi
  echo "test: the leak checker itself crashed at exit in: $(printf '%s ' $crashed); running them again"
  local pattern
  pattern="^($(printf '%s\n' "$crashed" | sed 's/[.[\*^$()+?{|]/\\&/g' | paste -sd '|'))\$"
  ( cd "$dir" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -R "$pattern" )
}

# The sources follow the house style (.clang-format).
bash "$root/scripts/check_format.sh"
if [ $quick -eq 1 ]; then
  run_suite "$root/build" -L 'fast|window' -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORMS_WERROR=ON
  echo "test: the quick suite passed (no e2e tests, no sanitizer build)"
  exit 0
fi
run_suite "$root/build" -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORMS_WERROR=ON
# The sanitizer build reuses the normal build's pictures and sounds.
run_suite "$root/build-asan" -- -DCMAKE_BUILD_TYPE=Debug -DVORMS_SANITIZE=ON -DVORMS_WERROR=ON -DVORMS_BUILD_ASSETS=OFF \
  -DVORMS_RESOURCE_SOURCE="$root/build/Resources"
echo "test: all suites passed"
