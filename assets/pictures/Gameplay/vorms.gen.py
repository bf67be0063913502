"""The Vorm pieces: head sheets (2 frames), body plates and tails for both players and the
three Vorm types. Heads face +x; bodies and tails point +x away from the head.

Speed: a sleek dart with swept fins and lengthwise speed streaks.
Shoot: a round head with a cannon snout and a moon emblem.
Flip:  front-back symmetric pieces with a face at both ends of the Vorm.
"""
import sys

from gamepics import (PLAYERS, OUTLINE_W, write_svg, radial, linear, plate, ellipse_path,
                      crescent)

OUT = sys.argv[1]
DIR = "Gameplay/Vorm Art"


def outlined(d, fill, pal, width=OUTLINE_W, extra=""):
    return (f'<path d="{d}" fill="{fill}" stroke="{pal["outline"]}" stroke-width="{width}" '
            f'stroke-linejoin="round"{extra}/>')


def eye(cx, cy, rx, ry, pal, closed, look=4.0, tilt=0.0, brow=None):
    """A forward-looking eye seen from above; closed shows the lid line."""
    out = []
    t = f' transform="rotate({tilt} {cx} {cy})"'
    if closed:
        # a lid in the skin's light tone with a dark lash line across it
        out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{pal["light"]}"'
                   f' stroke="{pal["outline"]}" stroke-width="3"{t}/>')
        out.append(f'<path d="M {cx - rx * 0.95} {cy} Q {cx} {cy + ry * 1.1} {cx + rx * 0.95} {cy}" '
                   f'fill="none" stroke="{pal["outline"]}" stroke-width="4" '
                   f'stroke-linecap="round"{t}/>')
    else:
        out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#ffffff"'
                   f' stroke="{pal["outline"]}" stroke-width="3"{t}/>')
        pr = min(rx, ry) * 0.62
        px = cx + min(look, rx - pr)
        out.append(f'<circle cx="{px}" cy="{cy}" r="{pr}" fill="#101018"/>')
        out.append(f'<circle cx="{px - pr * 0.35}" cy="{cy - pr * 0.4}" r="{pr * 0.38}" '
                   f'fill="#ffffff"/>')
    if brow:
        out.append(f'<path d="{brow}" fill="none" stroke="{pal["outline"]}" stroke-width="5" '
                   f'stroke-linecap="round"/>')
    return "".join(out)


# ---------------------------------------------------------------- heads (frame 128 x 128)

def speed_head(pal, blink):
    defs, body = [], []
    defs.append(linear("fin", [(0, pal["accent"]), (1, pal["accent_dark"])], 0, 0, 1, 1))
    # swept fins behind the head, top and bottom
    for s in (1, -1):
        def y(v):
            return 64 + s * (v - 64)
        d = (f"M 70 {y(36)} Q 46 {y(10)} 10 {y(6)} Q 28 {y(24)} 26 {y(44)} Z")
        body.append(outlined(d, "url(#fin)", pal, 5))
        body.append(f'<path d="M 58 {y(30)} Q 40 {y(16)} 20 {y(11)}" fill="none" '
                    f'stroke="{pal["light"]}" stroke-width="3" opacity="0.7"/>')
    d = ("M 121 64 C 117 44 98 29 68 28 C 38 27 14 40 11 64 "
         "C 14 88 38 101 68 100 C 98 99 117 84 121 64 Z")
    streaks = "".join(
        f'<path d="M {x0} {64 + s * yy} L {x1} {64 + s * (yy - 2)}" stroke="{pal["light"]}" '
        f'stroke-width="4.5" stroke-linecap="round" opacity="0.9"/>'
        for s in (1, -1) for x0, x1, yy in ((18, 58, 21), (22, 46, 12)))
    pd, pb = plate(d, pal, "skin", "clip", (11, 28, 123, 100), extra_inside=streaks)
    defs += pd
    body += pb
    # nose ridge and nostrils
    body.append(f'<path d="M 104 64 L 119 64" stroke="{pal["outline"]}" stroke-width="3" '
                f'stroke-linecap="round" opacity="0.6"/>')
    for s in (1, -1):
        body.append(f'<ellipse cx="112" cy="{64 + s * 7}" rx="3" ry="2" fill="{pal["outline"]}"/>')
    for s in (1, -1):
        cy = 64 + s * 17
        brow = f"M 76 {64 + s * 29} L 100 {64 + s * 24}"
        body.append(eye(89, cy, 11, 8, pal, blink, look=4, tilt=s * 12, brow=brow))
    return defs, body


def shoot_head(pal, mouth_open):
    defs, body = [], []
    defs.append(linear("metal", [(0, "#eef3f8"), (0.5, "#a9b5c4"), (1, "#566273")], 0, 0, 0, 1))
    defs.append(radial("core", [(0, "#fffbe0"), (0.5, "#ffd34a"), (1, "#ff8a00")]))
    # cannon snout: a stout metal barrel with a muzzle ring, half buried in the round head
    body.append(f'<rect x="68" y="43" width="44" height="42" rx="8" fill="url(#metal)" '
                f'stroke="{pal["outline"]}" stroke-width="{OUTLINE_W}"/>')
    body.append(f'<rect x="99" y="35" width="21" height="58" rx="9" fill="url(#metal)" '
                f'stroke="{pal["outline"]}" stroke-width="{OUTLINE_W}"/>')
    body.append('<path d="M 106 41 L 106 87" stroke="#ffffff" stroke-width="3" opacity="0.7"/>')
    if mouth_open:
        # the muzzle jaws part and the charged moon glows between them
        body.append(f'<rect x="101" y="50" width="22" height="28" rx="5" fill="#2a1a06" '
                    f'stroke="{pal["outline"]}" stroke-width="3"/>')
        body.append('<circle cx="112" cy="64" r="11" fill="url(#core)"/>')
    else:
        body.append(f'<path d="M 107 64 L 121 64" stroke="{pal["outline"]}" stroke-width="4" '
                    f'stroke-linecap="round"/>')
    d = ellipse_path(52, 64, 44, 44)
    pd, pb = plate(d, pal, "skin", "clip", (8, 20, 96, 108))
    defs += pd
    body += pb
    # moon emblem on the crown
    body.append(f'<circle cx="38" cy="64" r="18" fill="{pal["deep"]}" '
                f'stroke="{pal["outline"]}" stroke-width="3"/>')
    body.append(crescent(37, 64, 13))
    for s in (1, -1):
        cy = 64 + s * 26
        if mouth_open:   # squints while firing
            body.append(eye(70, cy, 10, 7, pal, False, look=5,
                            brow=f"M 60 {64 + s * 35} L 82 {64 + s * 30}"))
        else:
            body.append(eye(70, cy, 10, 10, pal, False, look=4))
    return defs, body


def flip_face(pal, cx, cy, size, blink, facing=1, asleep=False):
    """The Flip's face-like mark: a pale mask with two round eyes and a grin, looking along
    facing (+1 = +x). The Flip wears one at each end of the Vorm."""
    out = []
    mx = cx + facing * 1 * size
    out.append(f'<ellipse cx="{mx}" cy="{cy}" rx="{19 * size}" ry="{31 * size}" fill="{pal["mask"]}" '
               f'stroke="{pal["outline"]}" stroke-width="{3 * size}" opacity="0.95"/>')
    ex = cx - facing * 3 * size
    for s in (1, -1):
        if asleep:
            out.append(f'<path d="M {ex - 6 * size} {cy + s * 14 * size} q {6 * size} {5 * size} '
                       f'{12 * size} 0" fill="none" stroke="{pal["outline"]}" '
                       f'stroke-width="{3.5 * size}" stroke-linecap="round"/>')
        else:
            out.append(eye(ex, cy + s * 14 * size, 10 * size, 10 * size, pal, blink,
                           look=facing * 4 * size))
    gx = cx + facing * 12 * size
    out.append(f'<path d="M {gx} {cy - 9 * size} Q {gx + facing * 8 * size} {cy} {gx} {cy + 9 * size}" '
               f'fill="none" stroke="{pal["outline"]}" stroke-width="{4 * size}" '
               f'stroke-linecap="round"/>')
    return "".join(out)


def flip_head(pal, blink):
    defs, body = [], []
    defs.append(linear("nub", [(0, pal["accent"]), (1, pal["accent_dark"])], 0, 0, 0, 1))
    # side nubs, the same front and back
    for s in (1, -1):
        body.append(outlined(ellipse_path(64, 64 + s * 44, 16, 10), "url(#nub)", pal, 5))
    d = ellipse_path(64, 64, 56, 46)
    # a band of chevrons pointing both ways across the middle
    chev = "".join(
        f'<path d="M {64 + k * 4} 54 L {64 + k * 13} 64 L {64 + k * 4} 74" fill="none" '
        f'stroke="{pal["light"]}" stroke-width="5" stroke-linecap="round" '
        f'stroke-linejoin="round" opacity="0.9"/>' for k in (1, -1))
    pd, pb = plate(d, pal, "skin", "clip", (8, 18, 120, 110), extra_inside=chev)
    defs += pd
    body += pb
    body.append(flip_face(pal, 96, 64, 1.0, blink))
    # the same mask at the back, asleep: the Flip has a face at both ends
    body.append(flip_face(pal, 30, 64, 0.85, False, facing=-1, asleep=True))
    return defs, body


HEADS = {"Speed": speed_head, "Shoot": shoot_head, "Flip": flip_head}


# ---------------------------------------------------------------- bodies (112 x 112)

def speed_body(pal):
    defs, body = [], []
    defs.append(linear("fin", [(0, pal["accent"]), (1, pal["accent_dark"])], 0, 0, 1, 1))
    for s in (1, -1):
        def y(v):
            return 56 + s * (v - 56)
        d = f"M 40 {y(26)} Q 70 {y(10)} 98 {y(7)} Q 86 {y(22)} 80 {y(34)} Z"
        body.append(outlined(d, "url(#fin)", pal, 5))
    d = ellipse_path(56, 56, 46, 36)
    chev = (f'<path d="M 66 40 L 48 56 L 66 72" fill="none" stroke="{pal["light"]}" '
            f'stroke-width="7" stroke-linecap="round" stroke-linejoin="round" opacity="0.9"/>')
    pd, pb = plate(d, pal, "skin", "clip", (10, 20, 102, 92), extra_inside=chev)
    return defs + pd, body + pb


def shoot_body(pal):
    defs, body = [], []
    defs.append(linear("metal", [(0, "#eef3f8"), (0.5, "#a9b5c4"), (1, "#566273")], 0, 0, 1, 1))
    d = ellipse_path(56, 56, 44, 44)
    pd, pb = plate(d, pal, "skin", "clip", (12, 12, 100, 100))
    defs += pd
    body += pb
    # armour ring with rivets and the moon emblem in the middle
    body.append('<circle cx="56" cy="56" r="22" fill="none" stroke="url(#metal)" stroke-width="7"/>')
    body.append(f'<circle cx="56" cy="56" r="25.5" fill="none" stroke="{pal["outline"]}" '
                f'stroke-width="2"/>')
    body.append(f'<circle cx="56" cy="56" r="18.5" fill="{pal["deep"]}" stroke="{pal["outline"]}" '
                f'stroke-width="2"/>')
    body.append(crescent(55, 56, 11))
    return defs, body


def flip_body(pal):
    defs, body = [], []
    d = ellipse_path(56, 56, 45, 40)
    # a double arrow pointing both ways: either end may lead
    chev = "".join(
        f'<path d="M {56 + k * 9} 43 L {56 + k * 21} 56 L {56 + k * 9} 69" fill="none" '
        f'stroke="{c}" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"/>'
        for k in (1, -1) for c, w in ((pal["outline"], 10), (pal["mask"], 5)))
    pd, pb = plate(d, pal, "skin", "clip", (11, 16, 101, 96), extra_inside=chev)
    defs += pd
    body += pb
    body.append(f'<circle cx="56" cy="56" r="5" fill="{pal["light"]}" stroke="{pal["outline"]}" '
                f'stroke-width="2.5"/>')
    return defs, body


BODIES = {"Speed": speed_body, "Shoot": shoot_body, "Flip": flip_body}


# ---------------------------------------------------------------- tails (112 x 112, tip +x)

def speed_tail(pal):
    defs, body = [], []
    defs.append(linear("fin", [(0, pal["accent"]), (1, pal["accent_dark"])], 0, 0, 1, 1))
    # forked tail fin at the tip
    fork = "M 78 56 L 105 26 L 98 56 L 105 86 Z"
    body.append(outlined(fork, "url(#fin)", pal, 5))
    d = "M 12 56 C 12 30 34 22 54 30 L 96 52 Q 100 56 96 60 L 54 82 C 34 90 12 82 12 56 Z"
    streak = (f'<path d="M 30 48 L 80 52" stroke="{pal["light"]}" stroke-width="4" '
              f'stroke-linecap="round" opacity="0.8"/>')
    pd, pb = plate(d, pal, "skin", "clip", (12, 24, 100, 88), extra_inside=streak)
    return defs + pd, body + pb


def shoot_tail(pal):
    defs, body = [], []
    defs.append(radial("moon", [(0, "#fffbe8"), (0.7, "#f3e3a0"), (1, "#c9b063")],
                       cx=0.4, cy=0.35, r=0.7))
    d = "M 12 56 C 12 28 40 24 60 36 L 92 50 Q 98 56 92 62 L 60 76 C 40 88 12 84 12 56 Z"
    pd, pb = plate(d, pal, "skin", "clip", (12, 26, 96, 86))
    defs += pd
    body += pb
    # a little moon knob at the tip
    body.append(f'<circle cx="94" cy="56" r="12" fill="url(#moon)" stroke="{pal["outline"]}" '
                f'stroke-width="{OUTLINE_W - 1}"/>')
    body.append('<circle cx="97" cy="52" r="3" fill="#c9b063"/>'
                '<circle cx="90" cy="60" r="2.2" fill="#c9b063"/>')
    return defs, body


def flip_tail(pal, blink=False):
    defs, body = [], []
    d = "M 10 56 C 10 30 36 24 58 28 C 86 32 104 42 104 56 C 104 70 86 80 58 84 C 36 88 10 82 10 56 Z"
    pd, pb = plate(d, pal, "skin", "clip", (10, 26, 104, 86))
    defs += pd
    body += pb
    # the second face: when the Flip swaps ends this end leads
    body.append(flip_face(pal, 82, 56, 0.8, blink))
    return defs, body


TAILS = {"Speed": speed_tail, "Shoot": shoot_tail, "Flip": flip_tail}


def main():
    for p, pal in PLAYERS.items():
        for t in ("Speed", "Shoot", "Flip"):
            defs, body = [], []
            for frame in (0, 1):
                fd, fb = HEADS[t](pal, frame == 1)
                # ids are per frame so the two frames may differ
                tag = f"f{frame}"
                fd = [x.replace('id="', f'id="{tag}').replace("url(#", f"url(#{tag}") for x in fd]
                fb = [x.replace("url(#", f"url(#{tag}") for x in fb]
                defs += fd
                body.append(f'<g transform="translate({128 * frame} 0)">' + "".join(fb) + "</g>")
            write_svg(OUT, f"{DIR}/P{p}_{t}Vorm_Head", 256, 128, defs, body)
            d, b = BODIES[t](pal)
            write_svg(OUT, f"{DIR}/P{p}_{t}Vorm_Body", 112, 112, d, b)
            d, b = TAILS[t](pal)
            write_svg(OUT, f"{DIR}/P{p}_{t}Vorm_Tail", 112, 112, d, b)


if __name__ == "__main__":
    main()
