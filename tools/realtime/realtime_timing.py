#!/usr/bin/env python3
"""Times the real game binary in wall time against stretches of known game
time, driven through real X input (xdotool), on the X display in DISPLAY:

  battle   the countdown after resuming from the pause menu: 3.5 s of game
           time. The game is taken from the main menu to a battle (Play,
           Confirm, a click through the help screen), the Vorms are steered
           for a few seconds, Escape pauses, Continue resumes; the countdown's
           four pictures (3, 2, 1, GO) are watched in the middle of the screen
           until the battle shows again.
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
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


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

    def patch(self, fx, fy, fw, fh, step=4):
        """Mean brightness (0-255) and a coarse fingerprint of a block of the picture."""
        x, y = self.at(fx, fy)
        w, h = max(1, int(fw * self.pw)), max(1, int(fh * self.ph))
        image = x11.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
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


def similar(a, b):
    return sum(1 for x, y in zip(a, b) if x == y) / max(1, len(a)) >= 0.9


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


def countdown(screen):
    """Wall time of the countdown after Continue, or None."""
    click(screen, 0.5, 0.6)
    clicked = time.monotonic()
    _, paused = screen.patch(0.42, 0.42, 0.16, 0.16)
    pictures, last, times = 0, paused, []
    end = clicked + 20.0
    while time.monotonic() < end and pictures < 5:
        _, now = screen.patch(0.42, 0.42, 0.16, 0.16)
        if now and not similar(now, last):
            pictures += 1
            times.append(time.monotonic())
            last = now
        time.sleep(0.005)
    if pictures < 5:
        return None
    return times[4] - times[0]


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
        if not wait_for(lambda: screen.patch(0.78, 0.375, 0.1, 0.025)[0] > 180, 40.0):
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
        time.sleep(5.0)  # the first countdown
        ratios = []
        for r in range(rounds):
            # Steer both Vorms for a while, then pause (Escape acts when let go).
            xdo("keydown", "d", "Left")
            time.sleep(2.0)
            xdo("keyup", "d", "Left")
            xdo("key", "Escape")
            time.sleep(1.0)
            wall = countdown(screen)
            if wall is None:
                print("battle round %d: the countdown was not seen" % (r + 1))
                ok = False
                continue
            ratios.append(COUNTDOWN / wall)
            print("battle round %d: the %.1f s countdown lasted %.2f s of wall time: game time / wall time %.2f"
                  % (r + 1, COUNTDOWN, wall, COUNTDOWN / wall))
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
