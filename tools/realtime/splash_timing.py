#!/usr/bin/env python3
"""Starts the real game binary on the X display in DISPLAY and watches its
window by sampling screen pixels (XGetImage on the root window) to time, in
wall time, the start-up and the splash:

  first frame   the first logo shows (start-up: window, catalogue, first frame)
  logo 2, 3     the second and third logos replace the first (2 s apart)
  wipe          the black wipe that starts when the splash ends and the main
                menu is asked for darkens the right of the last logo (it gets
                there 0.18 s of game time after it starts)
  main menu     the Play button shows

It also prints the game's peak memory (the largest resident set it reached).
The splash should last 6 s of wall time (within 0.3 s) and the main menu be
up within 8 s of start; both are checked. The game is then ended.

  splash_timing.py PATH/TO/bin/vorms     (run under X; see splash_timing.sh)
"""
import ctypes
import os
import resource
import signal
import subprocess
import sys
import tempfile
import time

SPLASH = 6.0           # seconds the three logos are shown
WIPE_SEEN = 0.18       # seconds from the main menu request to the wipe darkening the logo's right
SPLASH_SLACK = 0.3
MENU_DEADLINE = 8.0
LIMIT = 60.0           # give up after this long

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


def patch(display, root, x, y, w, h, step=4):
    """Mean brightness (0-255) and a fingerprint of a w x h block of the screen."""
    image = x11.XGetImage(display, root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not image:
        return 0.0, ()
    total, values = 0, []
    for yy in range(0, h, step):
        for xx in range(0, w, step):
            p = x11.XGetPixel(image, xx, yy)
            v = ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)
            total += v
            values.append(v // 24)
    x11.XDestroyImage(image)
    return total / (3.0 * len(values)), tuple(values)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    vorms = os.path.abspath(sys.argv[1])
    resources = os.path.join(os.path.dirname(os.path.dirname(vorms)), "Resources")
    display = x11.XOpenDisplay(None)
    if not display:
        print("no X display (run under xvfb-run, see splash_timing.sh)")
        return 2
    root = x11.XDefaultRootWindow(display)

    work = tempfile.mkdtemp(prefix="vorms-splash-")
    os.symlink(os.path.realpath(resources), os.path.join(work, "Resources"))
    os.mkdir(os.path.join(work, "run"))
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    start = time.monotonic()
    game = subprocess.Popen([vorms], cwd=os.path.join(work, "run"), env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    seen = {}
    logo = None
    logos = 0
    right = 0.0  # brightness of the last logo's right part while it is shown
    try:
        while time.monotonic() - start < LIMIT and game.poll() is None:
            now = time.monotonic() - start
            # The logos sit in the middle of the window; the Play button's
            # plate is bright, right of the middle.
            bright, print_ = patch(display, root, 760, 440, 400, 200)
            edge, _ = patch(display, root, 1210, 400, 190, 300)
            plate, _ = patch(display, root, 1480, 405, 200, 30)
            if "first frame" not in seen:
                if bright > 4:
                    seen["first frame"], logo, logos = now, print_, 1
            elif logos < 3:
                if print_ != logo and bright > 4:
                    same = sum(1 for a, b in zip(print_, logo) if a == b) / max(1, len(logo))
                    if same < 0.9:  # a new picture
                        logos += 1
                        seen["logo %d" % logos], logo = now, print_
            elif "wipe" not in seen:
                right = max(right, edge)
                if right > 20 and edge < 0.85 * right:
                    seen["wipe"] = now
            if "wipe" in seen and plate > 180:
                seen["main menu"] = now
                break
            time.sleep(0.01)
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(5)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
        x11.XCloseDisplay(display)
        subprocess.run(["rm", "-rf", work])

    first = seen.get("first frame")
    print("peak memory  %6.1f MB" % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0))
    for name in ("first frame", "logo 2", "logo 3", "wipe", "main menu"):
        if name not in seen:
            print("%-12s not seen" % name)
        elif name == "first frame" or name == "main menu":
            print("%-12s %6.2f s after start" % (name, seen[name]))
        else:
            print("%-12s %6.2f s after the first frame" % (name, seen[name] - first))
    ok = True
    if first is not None and "wipe" in seen:
        splash = seen["wipe"] - first - WIPE_SEEN
        good = abs(splash - SPLASH) <= SPLASH_SLACK
        ok &= good
        print("splash lasted %.2f s of wall time (%.1f s +- %.1f s wanted): %s"
              % (splash, SPLASH, SPLASH_SLACK, "ok" if good else "TOO SLOW" if splash > SPLASH else "TOO FAST"))
    else:
        ok = False
    if "main menu" in seen:
        good = seen["main menu"] <= MENU_DEADLINE
        ok &= good
        print("main menu up %.2f s after start (wanted within %.0f s): %s"
              % (seen["main menu"], MENU_DEADLINE, "ok" if good else "TOO LATE"))
    else:
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
