#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the result as a
# desktop and a player would meet it:
#   1. the files are where desktops look (bin, share/vorms, applications,
#      icons/hicolor, metainfo, doc), the desktop entry passes
#      desktop-file-validate and the metadata `appstreamcli validate --no-net`,
#      and each names files that were installed;
#   2. every hicolor icon has the size of its folder; the scalable one is SVG
#      (check_install.py);
#   3. the installed game (under a prefix of over 300 characters), started
#      from a read-only working folder with no
#      Resources near it, shows its window with the icon, reaches the main
#      menu, quits through Quit and Yes with status 0, and writes its log in
#      $XDG_STATE_HOME/vorms/ since the working folder cannot take it.
# Usage: installed_game.sh BUILD_DIR APP_ID
# Exit 0 passed, 1 failed, 77 skipped.
set -u

fail() { echo "FAIL: $*"; failed=1; }

if [ "${1:-}" = "--inner" ]; then
  shift
  . "$(dirname "$0")/../e2e/drive_game.sh"
  prefix="$1"; tmp="$2"; shift 2
  failed=0
  state="$tmp/state"
  out="$tmp/out.txt"
  # "$@" is the launcher that starts a program in the read-only folder.
  XDG_STATE_HOME="$state" HOME="$tmp/home" "$@" "$prefix/bin/vorms" >"$out" 2>&1 &
  pid=$!
  wait_for_window "$out" || exit 1

  # xprop shows an icon property as "Icon (W x H):" and its picture
  if xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q "Icon (128 x 128):"; then
    echo "ok: window icon 128 x 128"
  else
    fail "the window has no 128 x 128 icon: $(xprop -id "$window" _NET_WM_ICON 2>&1 | head -n 1)"
  fi
  wmclass=$(xprop -id "$window" WM_CLASS 2>/dev/null)
  case "$wmclass" in
    *'"vorms"'*) echo "ok: $wmclass" ;;
    *) fail "window class does not match the desktop entry's StartupWMClass=vorms: $wmclass" ;;
  esac

  quit_through_menu 300
  finish "installed game: splash, main menu, Quit, Yes" 30 "$out" || failed=1

  if grep -q "did not load" "$out"; then fail "files did not load:"; grep "did not load" "$out"; fi
  if grep -q "LOG FILE DID NOT OPEN" "$out"; then fail "no log file opened"; fi
  [ -f "$state/vorms/log.txt" ] && echo "ok: log in $state/vorms/log.txt" \
    || { fail "no log in $state/vorms/"; cat "$out"; }
  grep -q "^Log file: $state/vorms/log.txt " "$out" || fail "the game did not say where its log went"
  exit $failed
fi

build="${1:?usage: installed_game.sh BUILD_DIR APP_ID}"
id="${2:?usage: installed_game.sh BUILD_DIR APP_ID}"
for tool in desktop-file-validate appstreamcli xdotool xprop xvfb-run; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
tmp="$(mktemp -d)"
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
# A prefix of over 300 characters: no path in the game has a fixed length
# (pictures once stopped loading past 255).
prefix="$tmp/prefix"
while [ ${#prefix} -le 300 ]; do prefix="$prefix/a-rather-long-install-folder"; done
failed=0

# ---- 1. install and validate ------------------------------------------------
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  echo "FAIL: cmake --install"; cat "$tmp/install.log"; exit 1
fi
share="$prefix/share"
desktop="$share/applications/$id.desktop"
metainfo="$share/metainfo/$id.metainfo.xml"
for file in "$prefix/bin/vorms" "$desktop" "$metainfo" "$share/doc/vorms/LICENSE" \
    "$share/vorms/Resources/UI/MainMenuLogo.png" "$share/vorms/Resources/Sounds/MainMenu-Loop.mp3" \
    "$share/vorms/Resources/Icons/vorms-128.png"; do
  [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$prefix/bin/vorms" ] || fail "bin/vorms is not executable"

if report=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$report" ]; then
  echo "ok: desktop-file-validate"
else
  fail "desktop-file-validate:"; echo "$report"
fi
if report=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
  echo "ok: appstreamcli validate --no-net: $(echo "$report" | tail -n 1)"
else
  fail "appstreamcli validate --no-net:"; echo "$report"
fi

# What the entry and the metadata name must be there and agree; the icons
# must have the sizes of their folders.
python3 "$(dirname "$0")/check_install.py" "$prefix" "$id" || failed=1

# ---- 3. the installed game from a read-only folder ------------------------------
# A folder nobody may write in: its mode is enough for a user; root ignores
# modes, so for root it becomes a read-only mount in a mount namespace of the
# game's own.
ro="$tmp/readonly"
mkdir -p "$ro" "$tmp/home"
chmod 555 "$ro"
if ( cd "$ro" && : >probe ) 2>/dev/null; then
  rm -f "$ro/probe"
  if ! unshare -m sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0"' "$ro" 2>/dev/null; then
    echo "SKIP: running as root and no read-only mount can be made here (unshare -m)"
    exit 77
  fi
  launcher=(unshare -m sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && cd "$0" && exec "$@"' "$ro")
else
  launcher=(sh -c 'cd "$0" && exec "$@"' "$ro")
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --inner "$prefix" "$tmp" "${launcher[@]}" || failed=1
[ -e "$ro/log.txt" ] && fail "a log.txt was written in the read-only folder"
[ $failed -eq 0 ] && echo "install: all checks passed"
exit $failed
