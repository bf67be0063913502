#!/usr/bin/env python3
"""Checks the rendered pictures under a Resources folder against the game's texture catalogue.

    python3 check_pictures.py <Resources dir>

For every catalogue file: it exists at its path, is a whole PNG (signature, chunk CRCs, IHDR
first, image data present, IEND last, image data inflating to exactly the rows the header
promises) and has the pixel size the game's sprite sizes rely on. Sprite sheets divide by their
grid, no frame is empty, no two frames are identical (an animation that does not move, or a
sheet drawn into one cell, fails) and nothing visible sits on a border between two frames. The cursor's hit box must be fully opaque.
Prints one line per problem and exits 1 when there is any.
"""
import os
import re
import struct
import sys
import zlib

# The catalogue is the game's own: the file of each key and the size the art
# draws it at are read from the catalogue table in the graphics system's
# source, so the check cannot drift from what the game loads.
GAME_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "systems",
                           "graphicssystem.cpp")

# Sprite sheets: the renderer's own table of (columns, rows) by file name;
# everything else is one frame.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
from render_pictures import SHEETS  # noqa: E402


def _table(text, name):
    """The rows of the C++ array `name` as lists of their fields (strings and integers)."""
    start = text.index(name)
    body = text[text.index("{", text.index("=", start)) + 1:]
    body = body[:body.index("};")]
    rows = []
    for row in re.findall(r"\{([^{}]*)\}", body):
        fields = re.findall(r'"((?:[^"\\]|\\.)*)"|(-?\d+)', row)
        rows.append([f[0] if f[1] == "" else int(f[1]) for f in fields])
    return rows


def read_catalogue(source=GAME_SOURCE):
    """path under Resources -> (width, height, (columns, rows) or None), from the game's table."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    rows = _table(text, "kTextureCatalogue[")
    if not rows:
        raise ValueError(f"{source}: no catalogue rows")
    catalogue = {}
    for row in rows:
        if len(row) != 4 or not all(isinstance(n, int) for n in row[2:]):
            raise ValueError(f"{source}: the catalogue row {row} is not key, file, width, height")
        key, path, w, h = row
        catalogue[path] = (w, h, SHEETS.get(os.path.basename(path)))
    return catalogue


CATALOGUE = read_catalogue()

# pictures that must be opaque in every pixel
OPAQUE = {"UI/MouseCollider.png"}

SIGNATURE = b"\x89PNG\r\n\x1a\n"
BLEED_ALPHA = 32    # faint glow may reach a frame border, visible content may not
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(Exception):
    pass


def read_png(path):
    """Parses a PNG file; returns (header dict, inflated image data)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != SIGNATURE:
        raise PngError("not a PNG file (bad signature)")
    pos, chunks = 8, []
    while pos < len(data):
        if pos + 8 > len(data):
            raise PngError("truncated chunk header")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise PngError(f"truncated {kind.decode('latin-1')} chunk")
        if zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            raise PngError(f"{kind.decode('latin-1')} chunk fails its CRC")
        chunks.append((kind, body))
        pos += 12 + length
        if kind == b"IEND":
            break
    if not chunks or chunks[0][0] != b"IHDR" or len(chunks[0][1]) != 13:
        raise PngError("IHDR is not the first chunk")
    if chunks[-1][0] != b"IEND":
        raise PngError("no IEND chunk (file cut short)")
    w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if ctype not in CHANNELS:
        raise PngError(f"unknown colour type {ctype}")
    idat = b"".join(body for kind, body in chunks if kind == b"IDAT")
    if not idat:
        raise PngError("no image data")
    try:
        raw = zlib.decompress(idat)
    except zlib.error as e:
        raise PngError(f"image data does not inflate: {e}")
    head = dict(width=w, height=h, depth=depth, ctype=ctype, interlace=interlace,
                trns=next((b for k, b in chunks if k == b"tRNS"), None))
    if not interlace:
        row = (w * CHANNELS[ctype] * depth + 7) // 8
        if len(raw) != h * (row + 1):
            raise PngError(f"image data holds {len(raw)} bytes, the header needs {h * (row + 1)}")
    return head, raw


def unfilter(head, raw):
    """Undoes the scanline filters; returns (rows of bytes, bytes per pixel).
    Only the plain layouts a renderer writes: 8 or 16 bits per sample, not interlaced."""
    if head["interlace"] or head["depth"] not in (8, 16) or (head["ctype"] == 3 and head["depth"] != 8):
        raise PngError("pixel checks need a non-interlaced PNG of 8 or 16 bit samples")
    bpp = CHANNELS[head["ctype"]] * head["depth"] // 8
    stride = head["width"] * bpp
    rows, prev = [], bytearray(stride)
    for y in range(head["height"]):
        start = y * (stride + 1)
        ftype, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        elif ftype != 0:
            raise PngError(f"unknown filter type {ftype} in row {y}")
        rows.append(bytes(line))
        prev = line
    return rows, bpp


def alpha_of(head, rows, bpp):
    """A function (x, y) -> alpha 0..255 of a pixel."""
    ctype, depth, trns = head["ctype"], head["depth"], head["trns"]
    if ctype in (4, 6):
        off = bpp - depth // 8          # first byte of the alpha sample
        return lambda x, y: rows[y][x * bpp + off]
    if ctype == 3 and trns:
        return lambda x, y: trns[rows[y][x]] if rows[y][x] < len(trns) else 255
    if ctype in (0, 2) and trns:
        key = trns[:bpp] if depth == 16 else bytes(trns[i] for i in range(1, len(trns), 2))
        return lambda x, y: 0 if rows[y][x * bpp:(x + 1) * bpp] == key else 255
    return lambda x, y: 255


def check_sheet(rel, head, raw, grid):
    problems = []
    cols, nrows = grid
    w, h = head["width"], head["height"]
    if w % cols or h % nrows:
        return [f"{rel}: {w} x {h} does not divide into a {cols} x {nrows} grid of equal frames"]
    fw, fh = w // cols, h // nrows
    rows, bpp = unfilter(head, raw)
    alpha = alpha_of(head, rows, bpp)
    frames = []
    for n in range(cols * nrows):
        x0, y0 = (n % cols) * fw, (n // cols) * fh
        pixels = b"".join(rows[y][x0 * bpp:(x0 + fw) * bpp] for y in range(y0, y0 + fh))
        visible = any(alpha(x, y) for y in range(y0, y0 + fh) for x in range(x0, x0 + fw))
        if not visible:
            problems.append(f"{rel}: frame {n + 1} of {cols * nrows} is fully transparent")
        frames.append(pixels if visible else None)
    # the game draws frames with linear filtering, so anything on a border between two frames
    # shows as a sliver of the neighbour frame
    for c in range(1, cols):
        x = c * fw
        for r in range(nrows):
            if any(max(alpha(x - 1, y), alpha(x, y)) > BLEED_ALPHA for y in range(r * fh, (r + 1) * fh)):
                n = r * cols + c
                problems.append(f"{rel}: frames {n} and {n + 1} touch their shared border "
                                f"(leave a transparent margin)")
    for r in range(1, nrows):
        y = r * fh
        for c in range(cols):
            if any(max(alpha(x, y - 1), alpha(x, y)) > BLEED_ALPHA for x in range(c * fw, (c + 1) * fw)):
                n = (r - 1) * cols + c + 1
                problems.append(f"{rel}: frames {n} and {n + cols} touch their shared border "
                                f"(leave a transparent margin)")
    seen = {}
    for n, pixels in enumerate(frames):
        if pixels is None:
            continue
        if pixels in seen:
            problems.append(f"{rel}: frame {n + 1} is identical to frame {seen[pixels] + 1}")
        else:
            seen[pixels] = n
    return problems


def check_opaque(rel, head, raw):
    rows, bpp = unfilter(head, raw)
    alpha = alpha_of(head, rows, bpp)
    clear = sum(1 for y in range(head["height"]) for x in range(head["width"]) if alpha(x, y) < 255)
    return [f"{rel}: must be opaque, {clear} pixel(s) are not"] if clear else []


def check(resources):
    problems = []
    for rel, (w, h, grid) in sorted(CATALOGUE.items()):
        path = os.path.join(resources, rel)
        if not os.path.isfile(path):
            problems.append(f"{rel}: missing")
            continue
        try:
            head, raw = read_png(path)
            if (head["width"], head["height"]) != (w, h):
                problems.append(f"{rel}: is {head['width']} x {head['height']}, must be {w} x {h}")
                continue
            if grid:
                problems += check_sheet(rel, head, raw, grid)
            if rel in OPAQUE:
                problems += check_opaque(rel, head, raw)
        except PngError as e:
            problems.append(f"{rel}: {e}")
    return problems


def main(argv):
    if len(argv) != 2:
        print("usage: check_pictures.py <Resources dir>", file=sys.stderr)
        return 2
    if not os.path.isdir(argv[1]):
        print(f"check_pictures: no folder {argv[1]}", file=sys.stderr)
        return 1
    problems = check(argv[1])
    for p in problems:
        print(f"check_pictures: {p}")
    if problems:
        print(f"check_pictures: {len(problems)} problem(s) in {len(CATALOGUE)} catalogue pictures")
        return 1
    print(f"check_pictures: all {len(CATALOGUE)} catalogue pictures are in order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
