#!/usr/bin/env bash
# The real game against what a player's folders may hold, each run under its
# own Xvfb and ended by a signal:
#   1. hostile files: log.txt, a picture and a sound are named pipes, a sound
#      is a link to /dev/zero, a picture's 45-byte header claims 16384 x 16384
#      pixels: the window still comes up, each file is named in the log (the
#      log itself in the state folder, log.txt being a pipe), nothing waits;
#   2. hang-up, Ctrl+C, kill and Ctrl+\ each end the game through its normal
#      shutdown: status 0 and the log closed with a line naming the signal;
#   3. no font at all for the labels: one line says so and the game goes on;
#   4. SDL_VIDEODRIVER=offscreen: a plain message, no halt.
# Usage: hostile_start.sh GAME_BINARY
# Exit 0 passed, 1 failed, 77 skipped.
set -u

fail() { echo "FAIL: $*"; failed=1; }

if [ "${1:-}" = "--inner" ]; then
  shift
  . "$(dirname "$0")/drive_game.sh"
  game="$1"; tmp="$2"
  failed=0

  # start_game FOLDER OUTPUT [ENV...]: the game from FOLDER, its output to OUTPUT.
  start_game() {
    local folder="$1" out="$2"; shift 2
    ( cd "$folder" && exec env "$@" "$game" ) >"$out" 2>&1 &
    pid=$!
  }
  # stop_with SIGNAL WHAT OUTPUT: the signal, then status 0 within 20 s.
  stop_with() {
    kill -s "$1" "$pid"
    finish "$2" 20 "$3" || failed=1
  }

  # ---- 1. hostile files --------------------------------------------------------
  home="$tmp/hostile"
  mkdir -p "$home/bin" "$home/run" "$home/state"
  cp "$game" "$home/bin/vorms"
  # The real folder (pwd -P): a linked Resources folder would be copied as the
  # link, and the files below replaced in the build itself.
  cp -rs "$(cd "$(dirname "$game")/../Resources" && pwd -P)" "$home/Resources"
  if [ -L "$home/Resources" ] || [ ! -d "$home/Resources" ]; then echo "FAIL: no copy of Resources"; exit 1; fi
  res="$home/Resources"
  rm "$res/Gameplay/Background/Building01.png" "$res/UI/TeamLogo.png" "$res/Sounds/MainMenu-Loop.mp3" \
     "$res/Sounds/hitsound.wav"
  mkfifo "$res/Gameplay/Background/Building01.png" "$res/Sounds/hitsound.wav" "$home/run/log.txt"
  ln -s /dev/zero "$res/Sounds/MainMenu-Loop.mp3"
  # A grey picture's signature and header claiming 16384 x 16384, nothing else.
  printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x40\x00\x00\x00\x40\x00\x08\x00\x00\x00\x00\x8c\xa3\x4f\x58' \
    >"$res/UI/TeamLogo.png"
  out="$tmp/hostile.txt"
  started=$SECONDS
  ( cd "$home/run" && exec env XDG_STATE_HOME="$home/state" "$home/bin/vorms" ) >"$out" 2>&1 &
  pid=$!
  wait_for_window "$out" || exit 1
  echo "ok: hostile files: window up after $((SECONDS - started)) s"
  sleep 2
  stop_with TERM "hostile files" "$out"
  log="$home/state/vorms/log.txt"
  for line in "Building01.png: it is a named pipe, a device or a folder, not a file" \
      "TeamLogo.png: it is 16384 x 16384 pixels, more than a picture may have" \
      "hitsound.wav\" is a named pipe, a device or a folder, not a file" \
      "MainMenu-Loop.mp3\" is a named pipe, a device or a folder, not a file"; do
    grep -qF "$line" "$log" 2>/dev/null && echo "ok: logged: $line" || fail "not in $log: $line"
  done
  grep -q "log.txt is a named pipe" "$out" || fail "the game did not say its log.txt is not a file"
  [ -p "$home/run/log.txt" ] || fail "log.txt is no longer the pipe it was"

  # ---- 2. stop signals ----------------------------------------------------------
  for signal in HUP INT TERM QUIT; do
    run="$tmp/signal-$signal"
    mkdir -p "$run"
    start_game "$run" "$tmp/$signal.txt"
    wait_for_window "$tmp/$signal.txt" || exit 1
    sleep 2
    stop_with "$signal" "SIG$signal" "$tmp/$signal.txt"
    number=$(kill -l "$signal")
    grep -q "] : Stopping on signal $number\$" "$run/log.txt" && echo "ok: SIG$signal logged" \
      || fail "SIG$signal: no closing line in the log: $(tail -n 2 "$run/log.txt")"
  done

  # ---- 3. no font ------------------------------------------------------------------
  printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fontcache</cachedir></fontconfig>\n' "$tmp" \
    >"$tmp/nofonts.conf"
  mkdir -p "$tmp/nofont"
  start_game "$tmp/nofont" "$tmp/nofont.txt" FONTCONFIG_FILE="$tmp/nofonts.conf"
  wait_for_window "$tmp/nofont.txt" || exit 1
  sleep 2
  stop_with TERM "no font" "$tmp/nofont.txt"
  count=$(grep -c "Font:" "$tmp/nofont.txt")
  if [ "$count" -eq 1 ] && grep -q 'error: Font: no font is installed for "Arial"; texts are not shown' "$tmp/nofont.txt"; then
    echo "ok: no font: one line"
  else
    fail "no font: expected one line, got $count:"; grep "Font:" "$tmp/nofont.txt"
  fi
  grep -q 'Font:' "$tmp/nofont/log.txt" || fail "no font: the line is not in the log"
  exit $failed
fi

game="${1:?usage: hostile_start.sh GAME_BINARY}"
for tool in xdotool xvfb-run; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failed=0

# ---- 4. the offscreen video driver (no display needed) ------------------------------
out=$(cd "$tmp" && SDL_VIDEODRIVER=offscreen timeout 60 "$game" 2>&1); status=$?
if [ $status -eq 1 ] && grep -q 'the video driver "offscreen" (SDL_VIDEODRIVER) has no display' <<<"$out" \
    && ! grep -q HALT <<<"$out"; then
  echo "ok: offscreen: a plain message"
else
  fail "offscreen: status $status:"; echo "$out"
fi

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --inner "$game" "$tmp" || failed=1
[ $failed -eq 0 ] && echo "hostile start: all checks passed"
exit $failed
