#!/usr/bin/env bash
# The real game binary full screen on an X screen that is not 16:9, driven by
# real X input: the picture keeps its shape in the middle of the screen with
# black bars beside it (or above and below), and the buttons are clicked
# where they are seen: the main menu's Quit opens the dialog, its Yes ends the
# game with status 0.
# Usage: screen_shapes.sh PATH/TO/vorms WIDTHxHEIGHT [SCREENSHOT_FOLDER]
# The screen must be 1080 pixels high or 1920 wide (the picture at its own
# size, so that a button's look can be told pixel for pixel).
# Exit 0 passed, 1 failed, 77 skipped (no xdotool).
set -u

if [ "${1:-}" = "--inner" ]; then
  shift
  . "$(dirname "$0")/drive_game.sh"
  vorms="$1"; width="$2"; height="$3"; shots="$4"
  limit=300
  resources="$(cd "$(dirname "$vorms")/../Resources" && pwd)"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/run" "$shots"
  ln -s "$resources" "$work/Resources"
  # Where the picture's window pixel (X, Y) lies on the screen.
  left=$(((width - 1920) / 2)); top=$(((height - 1080) / 2))
  at() { echo "$((left + $1)) $((top + $2))"; }

  # Bars: black in the middle of each one; the picture: not black beside them.
  check_bars() {
    python3 - "$E2E_DIR" "$width" "$height" "$left" "$top" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from button_look import screen_pixel
w, h, left, top = map(int, sys.argv[2:])
bars, inside = [], []
if left > 0:
    bars += [(left // 2, h // 2), (w - 1 - left // 2, h // 2)]
    inside += [(left + 4, h // 2), (w - 1 - left - 4, h // 2)]
if top > 0:
    bars += [(w // 2, top // 2), (w // 2, h - 1 - top // 2)]
    inside += [(w // 2, top + 4), (w // 2, h - 1 - top - 4)]
bad = [p for p in bars if max(screen_pixel(*p)) > 0] + [p for p in inside if max(screen_pixel(*p)) == 0]
if bad:
    print("wrong bar or picture pixels at", bad)
    sys.exit(1)
PY
  }

  ( cd "$work/run" && exec "$vorms" ) >"$work/out.txt" 2>&1 &
  pid=$!
  wait_for_window "$work/out.txt" || exit 1
  failed=0
  if wait_for_hover "$resources" $(at 1584 419) $limit; then   # Play: the main menu is up
    python3 "$E2E_DIR/screen_shot.py" "$shots/shape_${width}x${height}_menu.png" || true
    check_bars && echo "ok: the picture keeps its shape, black bars beside it" || failed=1
    quick_click $(at 1584 783)                                 # Quit
    if wait_for_hover "$resources" $(at 1344 648) 60; then     # No: the dialog is up
      quick_click $(at 576 648)                                # Yes
    else
      failed=1
    fi
  else
    failed=1
  fi
  finish "${width}x${height}: main menu, Quit, Yes where they are seen" 30 "$work/out.txt" || failed=1
  exit $failed
fi

vorms="${1:?usage: screen_shapes.sh PATH/TO/vorms WIDTHxHEIGHT [SCREENSHOT_FOLDER]}"
screen="${2:?usage: screen_shapes.sh PATH/TO/vorms WIDTHxHEIGHT [SCREENSHOT_FOLDER]}"
shots="${3:-screenshots/e2e}"
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit 77; }
[ -x "$vorms" ] || { echo "FAIL: no game binary at $vorms"; exit 1; }
width="${screen%x*}"; height="${screen#*x}"
if [ "$width" != 1920 ] && [ "$height" != 1080 ] || [ "$width" -lt 1920 ] || [ "$height" -lt 1080 ]; then
  echo "FAIL: the screen must be 1920 wide or 1080 high, and no smaller"; exit 1
fi
vorms="$(cd "$(dirname "$vorms")" && pwd)/$(basename "$vorms")"
mkdir -p "$shots"
shots="$(cd "$shots" && pwd)"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 ${width}x${height}x24" bash "$0" --inner "$vorms" "$width" "$height" "$shots"
