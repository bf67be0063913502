"""Shared drawing helpers for the gameplay picture generators (standard library only).

Every helper returns SVG text. A picture is put together as a list of <defs> entries and a
list of body elements and written with `write_svg`.
"""
import math
import os
import random

FONT = 'font-family="DejaVu Sans" font-weight="bold"'

# Player looks. Player 1: a dark blue body with light cyan stripes; player 2: a bright orange
# body with dark crimson dots. The body tones differ strongly in lightness, so the two Vorms
# still read apart in a greyscale screenshot.
PLAYERS = {
    1: dict(light="#63b4ff", base="#1d58c8", dark="#0f3184", deep="#081c52",
            pattern="#5fd6f7", accent="#22c4ec", accent_dark="#0b6f9e",
            outline="#060f28", mask="#d4f1ff", kind="stripes"),
    2: dict(light="#fff2c0", base="#ffac4a", dark="#e8661e", deep="#a83612",
            pattern="#a3121f", accent="#ffd84a", accent_dark="#d88412",
            outline="#2d0905", mask="#fff6dc", kind="dots"),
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


def player_pattern(pal, box, scale=1.0, phase=0.0):
    """Player 1's slanted stripes or player 2's dot grid over box = (x0, y0, x1, y1);
    the caller clips it to the shape."""
    x0, y0, x1, y1 = box
    out = []
    if pal["kind"] == "stripes":
        period, width, slant = 22 * scale, 7 * scale, 0.3 * (y1 - y0)
        x = x0 - slant - period + (phase % period)
        while x < x1 + period:
            out.append(f'<path d="M {x:.1f} {y0} l {width:.1f} 0 l {slant:.1f} {y1 - y0} '
                       f'l {-width:.1f} 0 Z" fill="{pal["pattern"]}" opacity="0.8"/>')
            x += period
    else:
        step, r = 21 * scale, 5.2 * scale
        row = 0
        y = y0 + (phase % step)
        while y < y1 + step:
            x = x0 + (step / 2 if row % 2 else 0)
            while x < x1 + step:
                out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" '
                           f'fill="{pal["pattern"]}" opacity="0.85"/>')
                x += step
            y += step * 0.87
            row += 1
    return "".join(out)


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
