#!/usr/bin/env bash
# The real game binary under its own Xvfb, driven by real X input events:
#   1. splash -> main menu -> Quit -> Yes, clicked with xdotool: the program
#      must end with status 0 within the time limit;
#   2. the window closed as a window manager closes it (WM_DELETE_WINDOW),
#      with no sound device at all: the program must end with status 0 too.
# An X screenshot of the main menu and of the dialog is kept for the record
# when ImageMagick's import or xwd is there.
# Usage: real_binary.sh PATH/TO/vorms [SCREENSHOT_FOLDER]
# Exit 0 passed, 1 failed, 77 skipped (no xdotool).
set -u

if [ "${1:-}" = "--inner" ]; then
  shift
  vorms="$1"; shots="$2"
  limit=300  # seconds of real time for each run (software rendering under load is slow)
  title="V.O.R.M.S."

  # A working folder of its own, beside the resources, so that the game's
  # log.txt does not land in the build's bin folder.
  resources="$(cd "$(dirname "$vorms")/../Resources" && pwd)"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/run" "$shots"
  rm -f "$shots"/real_*.png "$shots"/real_*.xwd  # no pictures of an earlier run
  ln -s "$resources" "$work/Resources"

  shoot() {  # shoot NAME: the whole X screen as a picture, when a tool is there
    if command -v import >/dev/null; then
      import -window root "$shots/$1.png" 2>/dev/null || true
    elif command -v xwd >/dev/null; then
      xwd -root -silent -out "$shots/$1.xwd" 2>/dev/null || true
    fi
  }
  start_game() {  # start_game [AUDIO_DRIVER]
    ( cd "$work/run" && SDL_AUDIODRIVER="${1:-$SDL_AUDIODRIVER}" exec "$vorms" ) >"$work/out.txt" 2>&1 &
    pid=$!
    if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | head -n 1) \
        || [ -z "$window" ]; then
      echo "FAIL: no window titled $title within 30 s"; cat "$work/out.txt"
      kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
      return 1
    fi
    echo "window $window up"
  }
  running() { kill -0 "$pid" 2>/dev/null; }
  # click X Y: rest on the spot (the mouse collider follows a frame late),
  # press, hold long enough for a slow frame to see it, let go.
  click() { xdotool mousemove "$1" "$2" sleep 1 mousedown 1 sleep 1 mouseup 1 sleep 0.5; }
  # finish WHAT SECONDS: waits that long for the game to end; checks status 0.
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
      echo "FAIL: $1: the game ended with status $status"; cat "$work/out.txt"
      return 1
    fi
    echo "ok: $1: status 0"
  }

  failed=0

  # 1. Menus: a click on the second splash logo skips to the main menu (the
  # splash also ends by itself), Quit opens the dialog and Yes ends the
  # game. Software rendering of full 1920 x 1080 frames can be slow, so
  # nothing is timed: a click where no button stands does nothing, and the
  # two clicks are repeated until the game has gone. Screens are saved after
  # each click of the first rounds.
  if start_game; then
    shoot real_00_start
    started=$SECONDS
    round=0
    while running && [ $((SECONDS - started)) -lt $limit ]; do
      round=$((round + 1))
      click 1584 783   # Quit (and any click skips the splash)
      [ $round -le 4 ] && shoot "real_0${round}_after_quit"
      running || break
      click 576 648    # Yes
      [ $round -le 4 ] && shoot "real_0${round}_after_yes"
    done
    finish "splash, main menu, Quit, Yes" 30 || failed=1
  else
    failed=1
  fi

  # 2. The window closed from outside, as a window manager's close button
  # does: WM_DELETE_WINDOW sent to the window. This run has no sound device
  # at all (an audio driver that does not exist): the game plays on silent.
  if start_game no-such-audio-driver; then
    sleep 2
    python3 - "$window" <<'PY' || echo "could not send WM_DELETE_WINDOW"
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(1)
window = int(sys.argv[1])
event = Event()
event.message.type = 33  # ClientMessage
event.message.window = window
event.message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.message.format = 32
event.message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.message.data[1] = 0  # CurrentTime
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
    finish "window closed from outside" $limit || failed=1
  else
    failed=1
  fi
  exit $failed
fi

vorms="${1:?usage: real_binary.sh PATH/TO/vorms [SCREENSHOT_FOLDER]}"
shots="${2:-screenshots/e2e}"
if ! command -v xdotool >/dev/null; then
  echo "SKIP: xdotool is not installed"
  exit 77
fi
if [ ! -x "$vorms" ]; then
  echo "FAIL: no game binary at $vorms"
  exit 1
fi
vorms="$(cd "$(dirname "$vorms")" && pwd)/$(basename "$vorms")"
mkdir -p "$shots"
shots="$(cd "$shots" && pwd)"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --inner "$vorms" "$shots"
