#!/usr/bin/env python3
"""Times the real game binary in wall time against stretches of known game
time, driven through real X input (xdotool), on the X display in DISPLAY:

  battle   the countdown after resuming from the pause menu: 3.5 s of game
           time. The game is taken from the main menu to a battle (Play,
           Confirm, a click through the help screen, the first countdown
           watched to its end), the Vorms are steered for a few seconds,
           Escape pauses, Continue resumes. The countdown
           is recognised by the colour of its disc's ring (red 3, orange 2,
           yellow 1, green GO), read at four points around the middle of the
           screen that only the ring covers: it starts when the red 3 first
           shows and ends when, after the green GO, no ring shows any more
           (the battle is back). The wall time between the two is the 3.5 s
           countdown (give or take one pass); each picture's own second is
           printed too.
  menu     the CPU time of the game's own thread (and of the whole process)
           over 10 s at the main menu, as a share of one core

It prints game time / wall time for the countdown (repeated ROUNDS times).
The splash and the main menu's own timing are in splash_timing.py.

  realtime_timing.py PATH/TO/bin/vorms [ROUNDS]   (run under X; see realtime_timing.sh)
"""
import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

COUNTDOWN = 3.5
LIMIT = 120.0

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage (enough to read its pixels)."""
    _fields_ = ([(n, ctypes.c_int) for n in ("width", "height", "xoffset", "format")] + [("data", ctypes.c_void_p)] +
                [(n, ctypes.c_int) for n in ("byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth",
                                             "bytes_per_line", "bits_per_pixel")])


# The countdown's pictures by the hue of their ring (degrees), in the order
# they show: 3 red, 2 orange, 1 yellow, GO green.
COUNTDOWN_PICTURES = (("3", lambda h: h < 16 or h > 340), ("2", lambda h: 16 <= h < 38),
                      ("1", lambda h: 38 <= h < 62), ("GO", lambda h: 100 <= h < 170))
# Where the ring is read: the four diagonals at 108 of the picture's 1080
# pixels from the middle, between the disc's inner white line and its dark
# edge, clear of the digits and inside the GO star.
RING_POINTS = tuple((0.5 + dx * 108 / 1920.0, 0.5 + dy * 108 / 1080.0)
                    for dx, dy in ((-0.7071, -0.7071), (0.7071, -0.7071), (-0.7071, 0.7071), (0.7071, 0.7071)))


def hue_of(r, g, b):
    """Hue in degrees of a strongly coloured pixel, or None for greys, darks and pales."""
    hi, lo = max(r, g, b), min(r, g, b)
    if hi < 90 or hi - lo < 0.25 * hi:
        return None
    d = float(hi - lo)
    if hi == r:
        h = 60.0 * (((g - b) / d) % 6.0)
    elif hi == g:
        h = 60.0 * ((b - r) / d + 2.0)
    else:
        h = 60.0 * ((r - g) / d + 4.0)
    return h


class Screen:
    """The picture's placement on the screen (the game runs full screen and
    keeps 16:9 with black bars), and pixel patches by picture fractions."""

    def __init__(self):
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("no X display (run under xvfb-run, see realtime_timing.sh)")
        self.root = x11.XDefaultRootWindow(self.display)
        n = x11.XDefaultScreen(self.display)
        self.width, self.height = x11.XDisplayWidth(self.display, n), x11.XDisplayHeight(self.display, n)
        scale = min(self.width / 1920.0, self.height / 1080.0)
        self.pw, self.ph = round(1920 * scale), round(1080 * scale)
        self.px, self.py = (self.width - self.pw) // 2, (self.height - self.ph) // 2

    def at(self, fx, fy):
        return self.px + int(fx * self.pw), self.py + int(fy * self.ph)

    def pixels(self, x, y, w, h):
        """The screen's pixels in a rectangle, as rows of (red, green, blue)."""
        x, y = max(0, min(x, self.width - w)), max(0, min(y, self.height - h))
        image = x11.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            return []
        info = ctypes.cast(image, ctypes.POINTER(XImage)).contents
        data = ctypes.string_at(info.data, info.bytes_per_line * h)
        step = info.bits_per_pixel // 8
        rows = [[(data[o + 2], data[o + 1], data[o]) for o in range(j * info.bytes_per_line,
                                                                   j * info.bytes_per_line + w * step, step)]
                for j in range(h)]
        x11.XDestroyImage(image)
        return rows

    def patch(self, fx, fy, fw, fh, step=4):
        """Mean brightness (0-255) of a block of the picture."""
        x, y = self.at(fx, fy)
        rows = self.pixels(x, y, max(1, int(fw * self.pw)), max(1, int(fh * self.ph)))
        values = [sum(p) for row in rows[::step] for p in row[::step]]
        return sum(values) / (3.0 * len(values)) if values else 0.0

    def countdown_picture(self):
        """Which of the countdown's pictures shows ("3", "2", "1", "GO"), or None:
        all four ring points must agree."""
        found = None
        for fx, fy in RING_POINTS:
            x, y = self.at(fx, fy)
            rows = self.pixels(x - 2, y - 2, 5, 5)
            n = sum(len(row) for row in rows)
            if not n:
                return None
            h = hue_of(*(sum(p[c] for row in rows for p in row) // n for c in range(3)))
            name = next((name for name, is_it in COUNTDOWN_PICTURES if h is not None and is_it(h)), None)
            if name is None or (found is not None and name != found):
                return None
            found = name
        return found

    def close(self):
        x11.XCloseDisplay(self.display)


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=False)


def click(screen, fx, fy, hold=0.15):
    x, y = screen.at(fx, fy)
    xdo("mousemove", x, y)
    time.sleep(0.25)
    xdo("mousedown", 1)
    time.sleep(hold)
    xdo("mouseup", 1)


def wait_for(condition, limit, every=0.01):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(every)
    return False


def cpu_ticks(pid, tid=None):
    """utime + stime of the process (or one of its threads) in clock ticks."""
    path = "/proc/%d/stat" % pid if tid is None else "/proc/%d/task/%d/stat" % (pid, tid)
    with open(path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def menu_cpu(pid, seconds=10.0):
    hz = os.sysconf("SC_CLK_TCK")
    own0, all0, t0 = cpu_ticks(pid, pid), cpu_ticks(pid), time.monotonic()
    time.sleep(seconds)
    own1, all1, t1 = cpu_ticks(pid, pid), cpu_ticks(pid), time.monotonic()
    wall = t1 - t0
    return (own1 - own0) / hz / wall, (all1 - all0) / hz / wall


def countdown(screen, limit=20.0):
    """Wall times at which each countdown picture first showed, and when the
    battle came back; None when the countdown was not seen through within
    `limit` seconds. A reading counts when two reads in a row agree (a read
    may catch a frame half drawn, or a ring softened by a reduced render
    scale), and only the picture expected next counts: the first pass after
    Continue may still show the last countdown's GO, the count starts at the 3."""
    order = [name for name, _ in COUNTDOWN_PICTURES] + [None]  # None: the battle, no ring
    seen, last = {}, (False, None, 0.0)
    end = time.monotonic() + limit
    while time.monotonic() < end and len(seen) < len(order):
        # Every 10 ms: finer reads would take the game's processor time.
        time.sleep(0.01)
        now = time.monotonic()
        picture = screen.countdown_picture()
        expected = order[len(seen)]
        read_before, before, since = last
        if picture == expected and read_before and before == picture:
            seen[expected] = since
            last = (False, None, 0.0)
            continue
        last = (True, picture, now if not (read_before and before == picture) else since)
    if len(seen) < len(order):
        return None
    seen["battle"] = seen.pop(None)
    return seen


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    vorms = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    resources = os.path.join(os.path.dirname(os.path.dirname(vorms)), "Resources")
    screen = Screen()
    work = tempfile.mkdtemp(prefix="vorms-realtime-")
    os.symlink(os.path.realpath(resources), os.path.join(work, "Resources"))
    os.mkdir(os.path.join(work, "run"))
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    game = subprocess.Popen([vorms], cwd=os.path.join(work, "run"), env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    ok = True
    try:
        # The main menu: the Play button's plate is bright.
        if not wait_for(lambda: screen.patch(0.78, 0.375, 0.1, 0.025) > 180, 40.0):
            print("main menu not seen")
            return 1
        time.sleep(1.5)
        own, whole = menu_cpu(game.pid)
        print("main menu (%d x %d screen): the game's own thread %.1f %% of one core, the whole process %.1f %%"
              % (screen.width, screen.height, own * 100, whole * 100))

        click(screen, 0.825, 0.3875)  # Play
        time.sleep(2.5)
        click(screen, 0.5, 0.9)  # Confirm
        time.sleep(2.5)
        click(screen, 0.5, 0.5)  # through the help screen
        if countdown(screen, 40.0) is None:  # the first countdown, to its end
            print("the first countdown was not seen through")
            return 1
        ratios = []
        for r in range(rounds):
            # Steer both Vorms for a while, then pause (Escape acts when let go).
            xdo("keydown", "d", "Left")
            time.sleep(2.0)
            xdo("keyup", "d", "Left")
            xdo("key", "Escape")
            time.sleep(1.0)
            click(screen, 0.5, 0.6)  # Continue
            times = countdown(screen)
            if times is None:
                print("battle round %d: the countdown was not seen through" % (r + 1))
                ok = False
                continue
            wall = times["battle"] - times["3"]
            ratios.append(COUNTDOWN / wall)
            print("battle round %d: the %.1f s countdown lasted %.2f s of wall time (3 %.2f s, 2 %.2f s, 1 %.2f s, "
                  "GO %.2f s; game time 1, 1, 1, 0.5 s): game time / wall time %.2f"
                  % (r + 1, COUNTDOWN, wall, times["2"] - times["3"], times["1"] - times["2"], times["GO"] - times["1"],
                     times["battle"] - times["GO"], COUNTDOWN / wall))
            time.sleep(1.0)
        if ratios:
            print("battle: game time / wall time %.2f (median of %d)" % (sorted(ratios)[len(ratios) // 2], len(ratios)))
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(5)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
        screen.close()
        subprocess.run(["rm", "-rf", work])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
