# Shell helpers for driving the real game under Xvfb with X input events
# (xdotool). Sourced by the scripts that start the real binary; they set
# `pid` to the game's process and read `window` after wait_for_window.

GAME_TITLE="V.O.R.M.S."
E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# wait_for_window OUTPUT_FILE: waits up to 30 s for the game's window and
# sets `window`; on failure shows the game's output and stops it. A search
# can fail on its own while another program's windows are going away (an
# earlier run of the game that has just quit): it is tried again until the
# 30 s are over or the game has ended.
wait_for_window() {
  local deadline=$((SECONDS + 30))
  window=""
  while [ -z "$window" ] && [ $SECONDS -lt $deadline ] && running; do
    window=$(timeout 5 xdotool search --sync --onlyvisible --name "^${GAME_TITLE//./\\.}\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "FAIL: no window titled $GAME_TITLE within 30 s"; cat "$1"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return 1
  fi
  echo "window $window up"
}

running() { kill -0 "$pid" 2>/dev/null; }

# click X Y: rest on the spot (the mouse collider follows a frame late),
# press, hold long enough for a slow frame to see it, let go.
click() { xdotool mousemove "$1" "$2" sleep 1 mousedown 1 sleep 1 mouseup 1 sleep 0.5; }

# wait_for_hover RESOURCES X Y LIMIT: rests the pointer on the plate button
# centred at (X, Y) until it shows its hover look (the screen is up, its
# wipe is over and it takes the mouse), for up to LIMIT seconds.
wait_for_hover() {
  xdotool mousemove "$2" "$3"
  wait_for_look "$1" "$2" "$3" hover "$4" && return 0
  echo "FAIL: the button at $2,$3 never showed its hover look (last seen: ${look:-nothing})"
  return 1
}

# wait_for_look RESOURCES X Y LOOK LIMIT: until the spot at (X, Y) shows LOOK
# (hover, idle or other, as button_look.py tells), for up to LIMIT seconds;
# the last look seen stays in $look.
wait_for_look() {
  local started=$SECONDS
  look=""
  while running && [ $((SECONDS - started)) -lt "$5" ]; do
    look=$(python3 "$E2E_DIR/button_look.py" "$1" "$2" "$3") || return 1
    [ "$look" = "$4" ] && return 0
    sleep 0.3
  done
  return 1
}

# quick_click X Y: moves there and clicks at once, in one xdotool command:
# a press of a few milliseconds, as touchpad taps, remote desktops and
# accessibility tools make them; the move, the press and the release
# usually reach the game within one frame.
quick_click() { xdotool mousemove "$1" "$2" click 1; }

# quit_through_menu LIMIT [SHOOT]: a click on the second splash logo skips to
# the main menu (the splash also ends by itself), Quit opens the dialog and
# Yes ends the game. Software rendering of full 1920 x 1080 frames can be
# slow, so nothing is timed: a click where no button stands does nothing, and
# the two clicks are repeated until the game has gone or LIMIT seconds passed.
# SHOOT, when given, is called with a name after each click of the first rounds.
quit_through_menu() {
  local limit="$1" shoot="${2:-}" started=$SECONDS round=0
  while running && [ $((SECONDS - started)) -lt "$limit" ]; do
    round=$((round + 1))
    click 1584 783   # Quit (and any click skips the splash)
    [ -n "$shoot" ] && [ $round -le 4 ] && "$shoot" "real_0${round}_after_quit"
    running || break
    click 576 648    # Yes
    [ -n "$shoot" ] && [ $round -le 4 ] && "$shoot" "real_0${round}_after_yes"
  done
}

# finish WHAT SECONDS OUTPUT_FILE: waits that long for the game to end;
# checks status 0.
finish() {
  local waited=0
  while running && [ $waited -lt "$2" ]; do sleep 1; waited=$((waited + 1)); done
  if running; then
    echo "FAIL: $1: the game is still running after $2 s more"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return 1
  fi
  wait "$pid"; local status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL: $1: the game ended with status $status"; cat "$3"
    return 1
  fi
  echo "ok: $1: status 0"
}
