#!/usr/bin/env python3
"""Faults the picture check must catch, on tiny PNG fixtures written here."""
import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_pictures  # noqa: E402


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def encode(pixels, ftype=0):
    """RGBA rows (lists of (r, g, b, a)) to PNG bytes, every row filtered with ftype."""
    h, w = len(pixels), len(pixels[0])
    raw, prev = b"", bytes(4 * w)
    for row in pixels:
        line = bytes(v for px in row for v in px)
        out = bytearray()
        for i, v in enumerate(line):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][ftype]
            out.append((v - pred) & 255)
        raw += bytes([ftype]) + bytes(out)
        prev = line
    return (check_pictures.SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def image(w, h, fill=(255, 255, 255, 255)):
    return [[fill] * w for _ in range(h)]


CLEAR = (0, 0, 0, 0)


def dotted_sheet(cols, rows, size, colour=lambda n: (n * 9, 40, 40, 255), extra=()):
    """A sheet with a dot of colour(n) in the middle of frame n, plus opaque pixels at the
    extra (x, y) places."""
    def px(x, y):
        n = (y // size) * cols + x // size
        if (x, y) in extra:
            return (0, 0, 0, 255)
        return colour(n) if (x % size, y % size) == (size // 2, size // 2) else CLEAR
    return [[px(x, y) for x in range(cols * size)] for y in range(rows * size)]


class DecodeTest(unittest.TestCase):
    def test_every_scanline_filter_round_trips(self):
        varied = [[((x * 37 + y * 11) % 256, (x * y * 7) % 256, (255 - x * 13) % 256,
                    (y * 90 + x) % 256) for x in range(6)] for y in range(4)]
        # few distinct values: the Paeth predictor meets its tie cases
        flat = [[((x * 3 + y * 7) % 5, (x * y) % 5, (x + 2 * y) % 5, 255 - (x * y + y) % 5)
                 for x in range(7)]
                for y in range(5)]
        for pixels in (varied, flat):
            want = [bytes(v for px in row for v in px) for row in pixels]
            for ftype in range(5):
                with self.subTest(filter=ftype, width=len(pixels[0])):
                    with tempfile.NamedTemporaryFile(suffix=".png", delete=False) as f:
                        f.write(encode(pixels, ftype))
                    try:
                        head, raw = check_pictures.read_png(f.name)
                        rows, bpp = check_pictures.unfilter(head, raw)
                    finally:
                        os.remove(f.name)
                    self.assertEqual(bpp, 4)
                    self.assertEqual(rows, want)


class CatalogueTest(unittest.TestCase):
    """The catalogue comes from the game's C++ table: key, file, width and height per row."""

    SOURCE = """
constexpr TextureCatalogueEntry kTextureCatalogue[kTextureCatalogueSize] = {
    {"Rocks", "Gameplay/Particles/Particle_Rocks_SpriteSheet.png", 96, 168},
    {"Cursor", "UI/MouseCollider.png", 8, 8},
};
"""

    def read(self, text):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "graphicssystem.cpp")
            with open(path, "w") as f:
                f.write(text)
            return check_pictures.read_catalogue(path)

    def test_files_sizes_and_grids_are_joined(self):
        self.assertEqual(self.read(self.SOURCE), {
            "Gameplay/Particles/Particle_Rocks_SpriteSheet.png": (96, 168, (4, 7)),
            "UI/MouseCollider.png": (8, 8, None),
        })

    def test_rows_without_their_size_are_refused(self):
        for name, text in [
            ("a size missing", self.SOURCE.replace('.png", 8, 8}', '.png", 8}')),
            ("a size given by a name", self.SOURCE.replace('.png", 8, 8}', '.png", kSide, 8}')),
            ("no rows", self.SOURCE.replace('{"Rocks"', '//').replace('{"Cursor"', '//')),
        ]:
            with self.subTest(name), self.assertRaises(ValueError):
                self.read(text)

    def test_the_game_source_gives_the_whole_catalogue(self):
        # 90 pictures of the game, the 4 gamepad prompts and the 2 caption plates.
        self.assertEqual(len(check_pictures.CATALOGUE), 96)
        self.assertIn("UI/PadSkillP2-Tutorial.png", check_pictures.CATALOGUE)


class CheckTest(unittest.TestCase):
    def problems_for(self, rel, data):
        with tempfile.TemporaryDirectory() as res:
            path = os.path.join(res, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            return [p for p in check_pictures.check(res) if p.startswith(rel + ":")]

    def test_faults_are_reported(self):
        good_moon = encode(image(480, 480))
        cases = [
            # name, path, file contents, expected words in the one problem line
            ("wrong size", "Gameplay/Particles/Trail.png", encode(image(24, 24)),
             "is 24 x 24, must be 16 x 16"),
            ("not a PNG", "Gameplay/Particles/Trail.png", b"GIF89a" + bytes(40), "bad signature"),
            ("cut short", "Gameplay/Projectile_Moon.png", good_moon[:len(good_moon) // 2],
             "truncated"),
            ("damaged byte", "Gameplay/Projectile_Moon.png",
             good_moon[:40] + bytes([good_moon[40] ^ 0xFF]) + good_moon[41:], "CRC"),
            ("frame left empty", "Gameplay/Particles/Particle_Void_SpriteSheet.png",
             encode(dotted_sheet(5, 1, 64, lambda n: CLEAR if n == 3 else (n * 40, 9, 9, 255))),
             "frame 4 of 5 is fully transparent"),
            ("frame drawn over its border", "Gameplay/Particles/Particle_Rocks_SpriteSheet.png",
             encode(dotted_sheet(4, 7, 24, extra=[(30, 23)])),
             "frames 2 and 6 touch their shared border"),
            ("frame drawn over its side", "Gameplay/Particles/Particle_Explosion_SpriteSheet.png",
             encode(dotted_sheet(5, 1, 64, extra=[(192, 10)])),
             "frames 3 and 4 touch their shared border"),
            ("head that never blinks", "Gameplay/Vorm Art/P2_FlipVorm_Head.png",
             encode(dotted_sheet(2, 1, 128, lambda n: (200, 80, 20, 255))),
             "frame 2 is identical to frame 1"),
            ("see-through cursor", "UI/MouseCollider.png",
             encode([[CLEAR if (x, y) == (7, 7) else (0, 0, 0, 255) for x in range(8)]
                     for y in range(8)]), "must be opaque, 1 pixel(s) are not"),
        ]
        for name, rel, data, words in cases:
            with self.subTest(name):
                found = self.problems_for(rel, data)
                self.assertEqual(len(found), 1, found)
                self.assertIn(words, found[0])

    def test_correct_pictures_pass(self):
        cases = [
            ("plain picture", "Gameplay/Particles/Trail.png", encode(image(16, 16, CLEAR[:3] + (90,)))),
            ("sheet of distinct frames", "Gameplay/Particles/Particle_Rocks_SpriteSheet.png",
             encode(dotted_sheet(4, 7, 24))),
            ("opaque cursor", "UI/MouseCollider.png", encode(image(8, 8, (0, 0, 0, 255)))),
        ]
        for name, rel, data in cases:
            with self.subTest(name):
                self.assertEqual(self.problems_for(rel, data), [])

    def test_missing_file_is_named(self):
        with tempfile.TemporaryDirectory() as res:
            problems = check_pictures.check(res)
        self.assertIn("UI/Portraits/PortraitTeam.png: missing", problems)
        self.assertEqual(len(problems), len(check_pictures.CATALOGUE))


if __name__ == "__main__":
    unittest.main()
