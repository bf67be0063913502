#!/usr/bin/env python3
"""Start-up time and peak memory of the real game with hostile files among
its resources, against the shipped resources in the same run (interleaved
rounds, so that a busy machine disturbs both alike). Each case is a copy of
the game beside a Resources folder of links to the built one, with files
replaced:

  pipe picture, device picture, folder picture    a named pipe, a link to
      /dev/zero and a folder in a picture's place
  header 16384 x 16384      a 33-byte picture file whose header claims it
  valid 16384 x 16384       a whole grey PNG of that size (260 KB)
  valid 3840 x 2160         the largest picture allowed
  pipe sound, device sound  a named pipe, a link to /dev/zero as a sound
  wav promising 4 GB        a WAV whose header promises 4 GB of sound
  wav of 40 MB              a WAV file past the size limit
  wav of 120 s              the longest WAV allowed (mono, 10 MB, 20 MB decoded)
  mp3 of 119 s in 119 KB    the longest MP3 allowed, at the lowest bit rate
  mp3 of 1 h in 3.6 MB      an MP3 far too long for its size (600 MB decoded)
  ten hostile files         the first ten at once

Every case is timed by splash_timing.py (first frame, main menu, peak memory).

  hostile_files.py PATH/TO/bin/vorms [ROUNDS] [ten]    (run under X; see hostile_files.sh)

With "ten", only the shipped resources and the ten hostile files at once are
run, for more rounds in the same time.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def grey_png(path, width, height, header_only=False):
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)))
        if header_only:
            return
        packer = zlib.compressobj(9)
        row = bytes(1 + width)
        data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
        out.write(chunk(b"IDAT", data) + chunk(b"IEND", b""))


def wave(path, seconds, rate=44100, channels=1, claimed=None, present=None):
    size = int(seconds * rate) * 2 * channels
    claimed = size if claimed is None else claimed
    present = size if present is None else present
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", min(0xFFFFFFFF, 36 + claimed)) + b"WAVEfmt ")
        out.write(struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * 2 * channels, 2 * channels, 16))
        out.write(b"data" + struct.pack("<I", claimed))
        out.write(bytes(present))


def low_rate_mp3(path, seconds):
    """MPEG-2 layer III frames of 8 kbit/s at 16 kHz: 36 bytes for 36 ms."""
    frame = b"\xff\xf3\x18\xc4" + bytes(32)
    with open(path, "wb") as out:
        out.write(frame * int(seconds / 0.036))


def replace(path):
    if os.path.lexists(path):
        os.remove(path)
    return path


CASES = [
    ("pipe picture", "Gameplay/Background/Building01.png", lambda p: os.mkfifo(replace(p))),
    ("device picture", "Gameplay/Background/Building02.png", lambda p: os.symlink("/dev/zero", replace(p))),
    ("folder picture", "Gameplay/Background/Building03.png", lambda p: os.mkdir(replace(p))),
    ("header 16384 x 16384", "Gameplay/Projectile_Moon.png", lambda p: grey_png(replace(p), 16384, 16384, True)),
    ("valid 16384 x 16384", "Gameplay/HUD/WinSprite.png", lambda p: grey_png(replace(p), 16384, 16384)),
    ("valid 3840 x 2160", "Gameplay/HUD/LoseSprite.png", lambda p: grey_png(replace(p), 3840, 2160)),
    ("pipe sound", "Sounds/hitsound.wav", lambda p: os.mkfifo(replace(p))),
    ("device sound", "Sounds/MainMenu-Loop.mp3", lambda p: os.symlink("/dev/zero", replace(p))),
    ("wav promising 4 GB", "Sounds/explosion.wav", lambda p: wave(replace(p), 1, claimed=0xFFFFFFF0)),
    ("wav of 40 MB", "Sounds/StarMode-Music.wav", lambda p: wave(replace(p), 470)),
    ("wav of 120 s", "Sounds/SpringBoost-SFX.wav", lambda p: wave(replace(p), 120)),
    ("mp3 of 119 s in 119 KB", "Sounds/BattleMusic-Intro.mp3", lambda p: low_rate_mp3(replace(p), 119)),
    ("mp3 of 1 h in 3.6 MB", "Sounds/BattleMusic-Intro.mp3", lambda p: low_rate_mp3(replace(p), 3600)),
]


def make_tree(vorms, work, name, cases):
    tree = os.path.join(work, name.replace(" ", "_"))
    os.makedirs(os.path.join(tree, "bin"))
    shutil.copy(vorms, os.path.join(tree, "bin", "vorms"))
    built = os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(vorms))), "Resources")
    subprocess.run(["cp", "-rs", built, os.path.join(tree, "Resources")], check=True)
    for _, file, make in cases:
        make(os.path.join(tree, "Resources", file))
    return os.path.join(tree, "bin", "vorms")


def measure(vorms):
    out = subprocess.run([sys.executable, os.path.join(HERE, "splash_timing.py"), vorms], capture_output=True,
                         text=True).stdout
    found = {}
    for key, pattern in (("first frame", r"first frame\s+([\d.]+) s"), ("main menu", r"main menu\s+([\d.]+) s"),
                         ("peak", r"peak memory\s+([\d.]+) MB")):
        match = re.search(pattern, out)
        found[key] = float(match.group(1)) if match else None
    return found


def main():
    if len(sys.argv) not in (2, 3, 4):
        print(__doc__)
        return 2
    vorms = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) >= 3 else 2
    only_ten = len(sys.argv) == 4 and sys.argv[3] == "ten"
    work = tempfile.mkdtemp(prefix="vorms-hostile-")
    try:
        trees = [("shipped resources", make_tree(vorms, work, "shipped", []))]
        if not only_ten:
            trees += [(name, make_tree(vorms, work, name, [case])) for case in CASES for name in [case[0]]]
        trees.append(("ten hostile files", make_tree(vorms, work, "ten", CASES[:10])))
        results = {name: [] for name, _ in trees}
        for _ in range(rounds):
            for name, tree in trees:
                results[name].append(measure(tree))
        print("%-22s %12s %12s %12s" % ("case", "first frame", "main menu", "peak memory"))

        def best(rows, key):
            values = [r[key] for r in rows if r[key] is not None]
            return min(values) if values else None

        def show(value, unit):
            return ("%8.2f %s" % (value, unit)) if value is not None else "not seen"

        for name, _ in trees:
            rows = results[name]
            print("%-22s %12s %12s %12s" % (name, show(best(rows, "first frame"), "s"),
                                           show(best(rows, "main menu"), "s"), show(max(r["peak"] or 0 for r in rows),
                                                                                    "MB")))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
