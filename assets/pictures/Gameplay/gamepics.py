"""Shared drawing helpers for the gameplay picture generators (standard library only).

Every helper returns SVG text. A picture is put together as a list of <defs> entries and a
list of body elements and written with `write_svg`.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from players import PLAYER_TONES, player_pattern  # noqa: E402

FONT = 'font-family="DejaVu Sans" font-weight="bold"'

# Player looks (players.py), with the tones only the gameplay art uses.
PLAYERS = {
    1: dict(PLAYER_TONES[1], accent_dark="#0b6f9e", mask="#d4f1ff"),
    2: dict(PLAYER_TONES[2], accent_dark="#d88412", mask="#fff6dc"),
}

OUTLINE_W = 6.0     # outline width at 128 px; about 4 px at the drawn head size


def write_svg(outdir, rel, width, height, defs, body):
    path = os.path.join(outdir, rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n<defs>\n' + "\n".join(defs) + "\n</defs>\n"
            + "\n".join(body) + "\n</svg>\n")
    with open(path, "w") as f:
        f.write(text)


def stops(pairs):
    out = []
    for p in pairs:
        off, col = p[0], p[1]
        op = p[2] if len(p) > 2 else 1
        out.append(f'<stop offset="{off}" stop-color="{col}" stop-opacity="{op}"/>')
    return "".join(out)


def radial(gid, pairs, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    u = f' gradientUnits="{units}"' if units else ""
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}" fx="{fx}" fy="{fy}"{u}>'
            f'{stops(pairs)}</radialGradient>')


def linear(gid, pairs, x1=0, y1=0, x2=0, y2=1, units=None):
    u = f' gradientUnits="{units}"' if units else ""
    return (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{u}>'
            f'{stops(pairs)}</linearGradient>')


def blur(fid, sd):
    return (f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{sd}"/></filter>')


def body_gradient(gid, pal):
    """Soft top-left lighting of a player-coloured plate."""
    return radial(gid, [(0, pal["light"]), (0.45, pal["base"]), (0.85, pal["dark"]),
                        (1, pal["deep"])], cx=0.42, cy=0.38, r=0.68, fx=0.32, fy=0.26)


def plate(path_d, pal, gid, cid, box, pattern=True, scale=1.0, phase=0.0, outline=OUTLINE_W,
          extra_inside=""):
    """A shaded, patterned player plate with a thick dark outline.
    Returns (defs, body) lists."""
    defs = [body_gradient(gid, pal), f'<clipPath id="{cid}"><path d="{path_d}"/></clipPath>']
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    body = [f'<path d="{path_d}" fill="url(#{gid})"/>']
    inside = []
    if pattern:
        inside.append(player_pattern(pal, box, scale, phase))
    inside.append(extra_inside)
    # soft rim shadow along the lower right and a glossy spot at the upper left
    inside.append(f'<ellipse cx="{x0 + w * 0.62:.1f}" cy="{y0 + h * 0.7:.1f}" rx="{w * 0.55:.1f}" '
                  f'ry="{h * 0.45:.1f}" fill="{pal["deep"]}" opacity="0.18"/>')
    inside.append(f'<ellipse cx="{x0 + w * 0.36:.1f}" cy="{y0 + h * 0.27:.1f}" rx="{w * 0.22:.1f}" '
                  f'ry="{h * 0.12:.1f}" fill="#ffffff" opacity="0.35" '
                  f'transform="rotate(-18 {x0 + w * 0.36:.1f} {y0 + h * 0.27:.1f})"/>')
    body.append(f'<g clip-path="url(#{cid})">' + "".join(inside) + "</g>")
    body.append(f'<path d="{path_d}" fill="none" stroke="{pal["outline"]}" '
                f'stroke-width="{outline}" stroke-linejoin="round"/>')
    return defs, body


def ellipse_path(cx, cy, rx, ry):
    return (f"M {cx - rx} {cy} A {rx} {ry} 0 1 0 {cx + rx} {cy} "
            f"A {rx} {ry} 0 1 0 {cx - rx} {cy} Z")


def crescent(cx, cy, r, fill="#fff3b8", outline="#2b2410", width=2.5, angle=0):
    """A small crescent moon emblem, lit side to the left (before rotation by angle)."""
    r2, off = r * 0.86, r * 0.55          # the shadow disc and how far right it sits
    x = (off * off + r * r - r2 * r2) / (2 * off)
    y = math.sqrt(max(r * r - x * x, 0.0))
    d = (f"M {cx + x:.2f} {cy - y:.2f} A {r} {r} 0 1 0 {cx + x:.2f} {cy + y:.2f} "
         f"A {r2:.2f} {r2:.2f} 0 0 1 {cx + x:.2f} {cy - y:.2f} Z")
    return (f'<g transform="rotate({angle} {cx} {cy})"><path d="{d}" fill="{fill}" '
            f'stroke="{outline}" stroke-width="{width}" stroke-linejoin="round"/></g>')


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def blob(rng, cx, cy, r, n=9, rough=0.28):
    """A closed, irregular rounded outline (rocks, rubble, puffs)."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rng.uniform(-0.2, 0.2)
        rr = r * (1 + rng.uniform(-rough, rough))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts, k=0.5):
    """A closed path through pts using quadratic curves between mid-points."""
    n = len(pts)
    mids = [((pts[i][0] + pts[(i + 1) % n][0]) / 2, (pts[i][1] + pts[(i + 1) % n][1]) / 2)
            for i in range(n)]
    d = f"M {mids[-1][0]:.1f} {mids[-1][1]:.1f} "
    for i in range(n):
        d += f"Q {pts[i][0]:.1f} {pts[i][1]:.1f} {mids[i][0]:.1f} {mids[i][1]:.1f} "
    return d + "Z"


def poly_path(pts):
    return "M " + " L ".join(f"{x:.1f} {y:.1f}" for x, y in pts) + " Z"


def seeded(name):
    """A random generator whose sequence depends only on the picture's name, so renders are
    reproducible."""
    return random.Random(sum(ord(c) * (i + 1) for i, c in enumerate(name)))
