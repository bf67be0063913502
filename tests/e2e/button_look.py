#!/usr/bin/env python3
"""Tells which look a menu button shows on the X screen: `button_look.py RESOURCES X Y`
prints "hover", "idle" or "other" for the plate button ("UI/UI_Back*.png") whose centre is
at screen pixel (X, Y) of a full-screen game at scale 1.

The screen is read through Xlib (ctypes, no extra package) at two points of the plate clear
of its text and rivets, and each is compared with the same point of the idle and the hover
pictures. A button shows its hover look only while the mouse collider is over it, so seeing
it proves that the screen is up and takes the mouse."""
import ctypes
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
import check_pictures  # noqa: E402

POINTS = ((-130, 14), (130, 14))  # from the plate's centre, in its lower half
MATCH = 40                         # largest colour distance that still matches a look


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def open_display():
    """Xlib and a connection to the X display (close it with xlib.XCloseDisplay)."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XDisplayWidth.argtypes = xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise SystemExit("no X display")
    return xlib, display


def screen_size():
    xlib, display = open_display()
    try:
        return xlib.XDisplayWidth(display, 0), xlib.XDisplayHeight(display, 0)
    finally:
        xlib.XCloseDisplay(display)


def screen_area(x, y, width, height):
    """The X screen's pixels in the rectangle, as rows of bytes R, G, B."""
    xlib, display = open_display()
    try:
        image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, width, height,
                               0xFFFFFFFF, 2)  # ZPixmap
        if not image or image.contents.bits_per_pixel != 32:
            raise SystemExit("the screen is not 24-bit colour")
        stride = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, stride * height)
        rows = []
        for row in range(height):
            pixels = data[row * stride:row * stride + 4 * width]  # B, G, R, unused
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
            rows.append(bytes(rgb))
        return rows
    finally:
        xlib.XCloseDisplay(display)


def screen_pixel(x, y):
    return tuple(screen_area(x, y, 1, 1)[0])


def picture_pixel(path, x, y):
    head, raw = check_pictures.read_png(path)
    rows, bpp = check_pictures.unfilter(head, raw)
    return tuple(rows[y][x * bpp:x * bpp + 3])


def distance(a, b):
    return max(abs(p - q) for p, q in zip(a, b))


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    resources, cx, cy = argv[1], int(argv[2]), int(argv[3])
    looks = {look: os.path.join(resources, "UI", f"UI_Back{suffix}.png")
             for look, suffix in (("idle", ""), ("hover", "_Hover"))}
    found = set()
    for dx, dy in POINTS:
        seen = screen_pixel(cx + dx, cy + dy)
        near = {look: distance(seen, picture_pixel(path, 220 + dx, 42 + dy)) for look, path in looks.items()}
        look = min(near, key=near.get)
        found.add(look if near[look] <= MATCH else "other")
    print(found.pop() if len(found) == 1 else "other")


if __name__ == "__main__":
    main(sys.argv)
