#!/usr/bin/env python3
"""Saves the whole X screen as a PNG: `screen_shot.py OUT.png` (Xlib through ctypes, no extra
package), for the real-binary tests' screenshots."""
import struct
import sys
import zlib

import button_look


def png(rows, width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)  # every row unfiltered
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    width, height = button_look.screen_size()
    with open(argv[1], "wb") as out:
        out.write(png(button_look.screen_area(0, 0, width, height), width, height))


if __name__ == "__main__":
    main(sys.argv)
