#!/usr/bin/env bash
# The real game binary under its own Xvfb, driven by real X input events:
#   1. splash -> main menu -> Quit -> Yes, each clicked once with xdotool as
#      synthetic input clicks: the pointer moved from another button and a
#      press of a few milliseconds in one command, no retry. Before each click
#      the pointer rests on another button of the screen until it shows its
#      hover look (the screen is up and takes the mouse). The program must end
#      with status 0 within the time limit;
#   2. the window closed as a window manager closes it (WM_DELETE_WINDOW),
#      with no sound device at all: the program must end with status 0 too.
# An X screenshot of the main menu and of the dialog is kept for the record
# (screen_shot.py).
# Usage: real_binary.sh PATH/TO/vorms [SCREENSHOT_FOLDER]
# Exit 0 passed, 1 failed, 77 skipped (no xdotool).
set -u

if [ "${1:-}" = "--inner" ]; then
  shift
  . "$(dirname "$0")/drive_game.sh"
  vorms="$1"; shots="$2"
  limit=300  # seconds of real time for each run (software rendering under load is slow)

  # A working folder of its own, beside the resources, so that the game's
  # log.txt does not land in the build's bin folder.
  resources="$(cd "$(dirname "$vorms")/../Resources" && pwd)"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/run" "$shots"
  rm -f "$shots"/real_*.png  # no pictures of an earlier run
  ln -s "$resources" "$work/Resources"

  shoot() {  # shoot NAME: the whole X screen as a picture
    python3 "$E2E_DIR/screen_shot.py" "$shots/$1.png" || true
  }
  start_game() {  # start_game [AUDIO_DRIVER]
    ( cd "$work/run" && SDL_AUDIODRIVER="${1:-$SDL_AUDIODRIVER}" exec "$vorms" ) >"$work/out.txt" 2>&1 &
    pid=$!
    wait_for_window "$work/out.txt"
  }

  failed=0

  # 1. Menus: splash, main menu, Quit, Yes, one quick click each, the first
  # click on each screen, landing away from where the pointer rested.
  if start_game; then
    shoot real_00_start
    if wait_for_hover "$resources" 1584 419 $limit; then  # Play: the main menu is up
      shoot real_01_main_menu
      quick_click 1584 783                                 # Quit
      if wait_for_hover "$resources" 1344 648 60; then     # No: the dialog is up
        shoot real_02_dialog
        quick_click 576 648                                # Yes
      fi
    fi
    finish "splash, main menu, Quit, Yes, one quick click each" 30 "$work/out.txt" || failed=1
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
    finish "window closed from outside" $limit "$work/out.txt" || failed=1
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
