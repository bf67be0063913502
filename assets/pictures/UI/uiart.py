"""Drawing helpers shared by the menu and HUD picture generators (standard library only).

A picture is built with `Pic`: collect <defs> entries and body elements, then `save` writes
the SVG at its Resources-relative path. Lettering is DejaVu Sans Bold, measured from the font
file itself so titles can be fitted to their plates.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from players import PLAYER_TONES, player_pattern  # noqa: E402

FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT = 'font-family="DejaVu Sans" font-weight="bold"'
INK = "#141a2e"          # the dark outline of everything players must read
PLATE_LIGHT = "#fbfaf4"  # light plates: the game prints black text on them
PLATE_MID = "#e3e6ee"
PLATE_SHADE = "#c3c9d8"
GOLD = ("#fff6b0", "#ffd23f", "#e09a12", "#8a4f06")

# Player looks (players.py), with the tones only the menus and HUD use.
PLAYERS = {
    1: dict(PLAYER_TONES[1], tint="#3d8fff", tint_dark="#0c2f78"),
    2: dict(PLAYER_TONES[2], tint="#ff5a3a", tint_dark="#7a1410"),
    # a neutral slate look for Vorms that belong to neither player (win/lose cards)
    0: dict(light="#e6ecef", base="#93a3ad", dark="#566570", deep="#2f3a42",
            pattern="#c9d3d9", accent="#b8c4cc", outline="#111820", kind="none",
            tint="#8a96a0", tint_dark="#2f3a42"),
}


# ----------------------------------------------------------------------------- font metrics

def _load_advances():
    with open(FONT_FILE, "rb") as f:
        data = f.read()
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode("latin-1")] = (off, length)
    units = struct.unpack(">H", data[tables["head"][0] + 18:tables["head"][0] + 20])[0]
    n_hmetrics = struct.unpack(">H", data[tables["hhea"][0] + 34:tables["hhea"][0] + 36])[0]
    hmtx = tables["hmtx"][0]
    advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                for i in range(n_hmetrics)]
    # cmap: the Unicode BMP subtable (format 4)
    cmap = tables["cmap"][0]
    n_sub = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
    glyph_of = {}
    for i in range(n_sub):
        pid, eid, off = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        sub = cmap + off
        if struct.unpack(">H", data[sub:sub + 2])[0] != 4 or pid not in (0, 3):
            continue
        segs = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
        ends = struct.unpack(f">{segs}H", data[sub + 14:sub + 14 + 2 * segs])
        p = sub + 16 + 2 * segs
        starts = struct.unpack(f">{segs}H", data[p:p + 2 * segs])
        deltas = struct.unpack(f">{segs}h", data[p + 2 * segs:p + 4 * segs])
        ro_pos = p + 4 * segs
        ranges = struct.unpack(f">{segs}H", data[ro_pos:ro_pos + 2 * segs])
        for s in range(segs):
            for c in range(starts[s], min(ends[s], 0x2FFF) + 1):
                if ranges[s] == 0:
                    g = (c + deltas[s]) & 0xFFFF
                else:
                    at = ro_pos + 2 * s + ranges[s] + 2 * (c - starts[s])
                    g = struct.unpack(">H", data[at:at + 2])[0]
                    g = (g + deltas[s]) & 0xFFFF if g else 0
                glyph_of[c] = g
        break
    return units, advances, glyph_of


_UNITS, _ADV, _GLYPH = _load_advances()


def text_width(s, size, spacing=0.0):
    total = 0
    for ch in s:
        g = _GLYPH.get(ord(ch), 0)
        total += _ADV[min(g, len(_ADV) - 1)]
    return total * size / _UNITS + spacing * max(len(s) - 1, 0)


def fit(s, size, max_width, spacing=0.0):
    """The largest font size up to `size` at which s is at most max_width wide."""
    w = text_width(s, size, spacing)
    return size if w <= max_width else size * max_width / w


# ----------------------------------------------------------------------------- documents

class Pic:
    """One SVG picture under construction; `uid` hands out ids unique within it."""

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.defs, self.body = [], []
        self._n = 0

    def uid(self, stem="i"):
        self._n += 1
        return f"{stem}{self._n}"

    def add(self, *items):
        self.body.extend(items)

    def define(self, *items):
        self.defs.extend(items)

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n<defs>\n' + "\n".join(self.defs)
                + "\n</defs>\n" + "\n".join(self.body) + "\n</svg>\n")

    def save(self, outdir, rel):
        path = os.path.join(outdir, rel + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(self.svg())

    # -- paint servers and filters, each returns "url(#id)" or the id

    def linear(self, pairs, x1=0, y1=0, x2=0, y2=1, units=None):
        gid = self.uid("lg")
        u = f' gradientUnits="{units}"' if units else ""
        self.define(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{u}>'
                    f'{_stops(pairs)}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, pairs, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
        gid = self.uid("rg")
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        u = f' gradientUnits="{units}"' if units else ""
        self.define(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}" fx="{fx}" '
                    f'fy="{fy}"{u}>{_stops(pairs)}</radialGradient>')
        return f"url(#{gid})"

    def shadow(self, dx=0, dy=6, blur=6, opacity=0.45, color="#000000"):
        """A drop-shadow filter; use as filter="url(#id)"."""
        fid = self.uid("sh")
        self.define(
            f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%" '
            f'color-interpolation-filters="sRGB">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
            f'<feOffset dx="{dx}" dy="{dy}" result="b"/>'
            f'<feFlood flood-color="{color}" flood-opacity="{opacity}"/>'
            f'<feComposite in2="b" operator="in" result="s"/>'
            f'<feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge>'
            f'</filter>')
        return f"url(#{fid})"

    def glow(self, blur=8, color="#ffe066", opacity=0.9):
        """An outer glow of the given colour around the shape."""
        fid = self.uid("gl")
        self.define(
            f'<filter id="{fid}" x="-40%" y="-40%" width="180%" height="180%" '
            f'color-interpolation-filters="sRGB">'
            f'<feMorphology in="SourceAlpha" operator="dilate" radius="{blur * 0.4}"/>'
            f'<feGaussianBlur stdDeviation="{blur}" result="b"/>'
            f'<feFlood flood-color="{color}" flood-opacity="{opacity}"/>'
            f'<feComposite in2="b" operator="in" result="s"/>'
            f'<feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge>'
            f'</filter>')
        return f"url(#{fid})"

    def blur(self, sd):
        fid = self.uid("bl")
        self.define(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%" '
                    f'color-interpolation-filters="sRGB">'
                    f'<feGaussianBlur stdDeviation="{sd}"/></filter>')
        return f"url(#{fid})"

    def clip(self, shape):
        cid = self.uid("cp")
        self.define(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    # -- lettering

    def title(self, cx, cy, s, size, fill="#ffffff", outline=INK, stroke=None, shadow=True,
              spacing=0.0, extra=""):
        """Bold lettering centred on (cx, cy) (the middle of the capitals), with a thick
        outline drawn under the fill and an optional offset shadow."""
        sw = size * 0.16 if stroke is None else stroke
        y = cy + size * 0.364
        ls = f' letter-spacing="{spacing}"' if spacing else ""
        # letter-spacing adds space after the last letter too; shift back by half of it
        cx = cx + spacing / 2
        common = f'x="{cx:.1f}" text-anchor="middle" font-size="{size:.1f}" {FONT}{ls}'
        out = []
        if shadow:
            off = max(2.0, size * 0.06)
            out.append(f'<text {common} y="{y + off:.1f}" fill="#000000" fill-opacity="0.45" '
                       f'stroke="#000000" stroke-opacity="0.45" stroke-width="{sw:.1f}" '
                       f'stroke-linejoin="round" dx="{off * 0.3:.1f}">{_esc(s)}</text>')
        if sw > 0:
            out.append(f'<text {common} y="{y:.1f}" fill="{outline}" stroke="{outline}" '
                       f'stroke-width="{sw:.1f}" stroke-linejoin="round">{_esc(s)}</text>')
        out.append(f'<text {common} y="{y:.1f}" fill="{fill}" {extra}>{_esc(s)}</text>')
        self.add(*out)

    def plain(self, x, cy, s, size, fill=INK, anchor="middle", spacing=0.0, opacity=1.0):
        """Plain lettering without outline, (x, cy) at the middle of the capitals."""
        ls = f' letter-spacing="{spacing}"' if spacing else ""
        op = f' fill-opacity="{opacity}"' if opacity < 1 else ""
        self.add(f'<text x="{x:.1f}" y="{cy + size * 0.364:.1f}" text-anchor="{anchor}" '
                 f'font-size="{size:.1f}" {FONT}{ls} fill="{fill}"{op}>{_esc(s)}</text>')

    def gold_fill(self, vertical_span):
        """A metallic gold fill for lettering of the given height span (y0, y1)."""
        y0, y1 = vertical_span
        return self.linear([(0, GOLD[0]), (0.45, GOLD[1]), (0.55, GOLD[2]), (1, "#ffcf4a")],
                           0, y0, 0, y1, units="userSpaceOnUse")


def _stops(pairs):
    out = []
    for p in pairs:
        op = f' stop-opacity="{p[2]}"' if len(p) > 2 else ""
        out.append(f'<stop offset="{p[0]}" stop-color="{p[1]}"{op}/>')
    return "".join(out)


def _esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# ----------------------------------------------------------------------------- shapes

def rrect(x, y, w, h, r, attrs=""):
    return f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{r}" ry="{r}" {attrs}/>'


def poly(pts, attrs=""):
    return f'<path d="{poly_d(pts)}" {attrs}/>'


def poly_d(pts):
    return "M " + " L ".join(f"{x:.1f} {y:.1f}" for x, y in pts) + " Z"


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rays(cx, cy, r0, r1, n, width_deg, rot=0.0):
    """n wedge-shaped rays between radii r0 and r1, as one path."""
    d = []
    for i in range(n):
        a = math.radians(rot + i * 360 / n)
        h = math.radians(width_deg / 2)
        p = [(cx + r0 * math.cos(a - h * 0.3), cy + r0 * math.sin(a - h * 0.3)),
             (cx + r1 * math.cos(a - h), cy + r1 * math.sin(a - h)),
             (cx + r1 * math.cos(a + h), cy + r1 * math.sin(a + h)),
             (cx + r0 * math.cos(a + h * 0.3), cy + r0 * math.sin(a + h * 0.3))]
        d.append(poly_d(p))
    return " ".join(d)


def crescent_d(cx, cy, r):
    inner = r * 0.8
    return (f"M {cx} {cy - r} A {r} {r} 0 1 0 {cx} {cy + r} "
            f"A {inner} {inner} 0 1 1 {cx} {cy - r} Z")


def pattern_fill(pal, box, scale=1.0):
    """The player's pattern with the menus' wider stripes; the caller clips it to its shape."""
    return player_pattern(pal, box, scale, stripe_width=8.5)


# ----------------------------------------------------------------------------- Vorms

def _shaded(pic, d, pal, box, outline=6.0, pattern=True, scale=1.0, inside=""):
    """A player-coloured plate: top-left lit gradient, pattern, rim shade, outline."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    grad = pic.radial([(0, pal["light"]), (0.45, pal["base"]), (0.85, pal["dark"]),
                       (1, pal["deep"])], cx=0.42, cy=0.38, r=0.68, fx=0.32, fy=0.26)
    clip = pic.clip(f'<path d="{d}"/>')
    parts = [f'<path d="{d}" fill="{grad}"/>', f'<g clip-path="{clip}">']
    if pattern:
        parts.append(pattern_fill(pal, box, scale))
    parts.append(inside)
    parts.append(f'<ellipse cx="{x0 + w * 0.62:.1f}" cy="{y0 + h * 0.72:.1f}" rx="{w * 0.55:.1f}" '
                 f'ry="{h * 0.42:.1f}" fill="{pal["deep"]}" opacity="0.2"/>')
    parts.append(f'<ellipse cx="{x0 + w * 0.36:.1f}" cy="{y0 + h * 0.27:.1f}" rx="{w * 0.22:.1f}" '
                 f'ry="{h * 0.11:.1f}" fill="#ffffff" opacity="0.4" '
                 f'transform="rotate(-18 {x0 + w * 0.36:.1f} {y0 + h * 0.27:.1f})"/>')
    parts.append("</g>")
    parts.append(f'<path d="{d}" fill="none" stroke="{pal["outline"]}" stroke-width="{outline}" '
                 f'stroke-linejoin="round"/>')
    return "".join(parts)


def ellipse_d(cx, cy, rx, ry):
    return (f"M {cx - rx} {cy} A {rx} {ry} 0 1 0 {cx + rx} {cy} "
            f"A {rx} {ry} 0 1 0 {cx - rx} {cy} Z")


def _eye(x, y, r, pal, mood="open", look=(1, 0)):
    ink = pal["outline"]
    if mood == "ko":  # knocked out: an X
        k = r * 0.75
        return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" stroke="{ink}" stroke-width="{r * 0.3:.1f}"/>'
                f'<path d="M {x - k} {y - k} L {x + k} {y + k} M {x + k} {y - k} L {x - k} {y + k}" '
                f'stroke="{ink}" stroke-width="{r * 0.32:.1f}" stroke-linecap="round"/>')
    if mood == "happy":  # closed, smiling arcs
        return (f'<path d="M {x - r * 0.8} {y + r * 0.3} Q {x} {y - r * 1.1} {x + r * 0.8} {y + r * 0.3}" '
                f'fill="none" stroke="{ink}" stroke-width="{r * 0.38:.1f}" stroke-linecap="round"/>')
    px, py = x + look[0] * r * 0.32, y + look[1] * r * 0.32
    return (f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.95:.1f}" fill="#ffffff" '
            f'stroke="{ink}" stroke-width="{r * 0.28:.1f}"/>'
            f'<circle cx="{px:.1f}" cy="{py:.1f}" r="{r * 0.52:.1f}" fill="{ink}"/>'
            f'<circle cx="{px - r * 0.2:.1f}" cy="{py - r * 0.22:.1f}" r="{r * 0.18:.1f}" fill="#ffffff"/>')


def vorm_head(pic, kind, pal, mood="open"):
    """A Vorm head seen from above in a 128 x 128 box centred on (0, 0), facing +x."""
    ink = pal["outline"]
    out = []
    if kind == "Speed":
        # swept-back fins behind the head
        for s in (-1, 1):
            fin = [(-6, 30 * s), (-46, 60 * s), (-58, 52 * s), (-40, 22 * s)]
            out.append(poly(fin, f'fill="{pal["accent"]}" stroke="{ink}" stroke-width="5" '
                                 f'stroke-linejoin="round"'))
        d = ("M 60 0 C 52 -16 30 -38 -4 -40 C -38 -42 -56 -24 -56 0 "
             "C -56 24 -38 42 -4 40 C 30 38 52 16 60 0 Z")
        stripes = "".join(
            f'<path d="M {-40 + 14 * i} -30 L {-26 + 14 * i} 0 L {-40 + 14 * i} 30" fill="none" '
            f'stroke="{pal["accent"]}" stroke-width="5" stroke-linecap="round" '
            f'stroke-linejoin="round"/>' for i in range(2))
        out.append(_shaded(pic, d, pal, (-56, -42, 60, 42), inside=stripes))
        eyes = [(20, -17, 11), (20, 17, 11)]
        mouth = f'<path d="M 48 -8 Q 56 0 48 8" fill="none" stroke="{ink}" stroke-width="4" stroke-linecap="round"/>'
    elif kind == "Shoot":
        # the cannon snout
        out.append(rrect(26, -17, 36, 34, 8, f'fill="{pal["dark"]}" stroke="{ink}" stroke-width="5"'))
        out.append(rrect(52, -20, 10, 40, 4, f'fill="{pal["light"]}" stroke="{ink}" stroke-width="4"'))
        out.append(f'<ellipse cx="62" cy="0" rx="3" ry="10" fill="{ink}"/>')
        d = ellipse_d(-8, 0, 46, 46)
        moon = (f'<circle cx="-26" cy="0" r="15" fill="{pal["deep"]}" opacity="0.55"/>'
                f'<path d="{crescent_d(-26, 0, 12)}" fill="#fff3b8" stroke="{ink}" '
                f'stroke-width="2.5" stroke-linejoin="round"/>')
        out.append(_shaded(pic, d, pal, (-54, -46, 38, 46), inside=moon))
        eyes = [(14, -20, 11), (14, 20, 11)]
        mouth = ""
    else:  # Flip: symmetric, a face-like mark at both ends
        d = ellipse_d(0, 0, 56, 40)
        back = (f'<circle cx="-30" cy="-14" r="6" fill="{pal["deep"]}"/>'
                f'<circle cx="-30" cy="14" r="6" fill="{pal["deep"]}"/>'
                f'<path d="M -44 -8 Q -52 0 -44 8" fill="none" stroke="{pal["deep"]}" '
                f'stroke-width="4" stroke-linecap="round"/>'
                f'<path d="M -4 -30 L -4 30 M 4 -30 L 4 30" stroke="{pal["accent"]}" '
                f'stroke-width="4" opacity="0.9"/>')
        out.append(_shaded(pic, d, pal, (-56, -40, 56, 40), inside=back))
        eyes = [(28, -15, 10), (28, 15, 10)]
        mouth = f'<path d="M 45 -8 Q 53 0 45 8" fill="none" stroke="{ink}" stroke-width="4" stroke-linecap="round"/>'
    for x, y, r in eyes:
        out.append(_eye(x, y, r, pal, mood))
    if mood == "ko":
        mouth = (f'<path d="M {eyes[0][0] + 22} -9 q 4 4 0 6 q -4 3 0 6" fill="none" stroke="{ink}" '
                 f'stroke-width="3.5" stroke-linecap="round"/>') if kind != "Shoot" else ""
    out.append(mouth)
    return "".join(out)


def vorm_body(pic, pal, scale=1.0):
    """One round segment plate, radius 42 at scale 1, centred on (0, 0)."""
    r = 42 * scale
    d = ellipse_d(0, 0, r, r * 0.94)
    ridge = (f'<path d="M {-r * 0.55:.1f} 0 L {r * 0.55:.1f} 0" stroke="{pal["deep"]}" '
             f'stroke-width="{4 * scale:.1f}" stroke-linecap="round" opacity="0.35"/>')
    return _shaded(pic, d, pal, (-r, -r, r, r), outline=6 * scale, scale=scale, inside=ridge)


def vorm_tail(pic, pal, scale=1.0):
    """A tapering tail, tip at +x."""
    s = scale
    d = (f"M {-38 * s} {-34 * s} C {-6 * s} {-34 * s} {30 * s} {-14 * s} {56 * s} 0 "
         f"C {30 * s} {14 * s} {-6 * s} {34 * s} {-38 * s} {34 * s} "
         f"C {-54 * s} {34 * s} {-54 * s} {-34 * s} {-38 * s} {-34 * s} Z")
    return _shaded(pic, d, pal, (-54 * s, -34 * s, 56 * s, 34 * s), outline=6 * s, scale=s)


def vorm(pic, kind, player, nodes, size=1.0, mood="open", body_scale=0.9, head_scale=1.0):
    """A whole Vorm along nodes (head first, tail last) at the given scale; each piece turns
    away from the one ahead, so the chain follows the path."""
    pal = PLAYERS[player]
    out = []
    n = len(nodes)

    for i in range(n - 1, -1, -1):
        x, y = nodes[i]
        if i == 0:
            a = math.degrees(math.atan2(nodes[0][1] - nodes[1][1], nodes[0][0] - nodes[1][0]))
            g = f'<g transform="scale({head_scale})">{vorm_head(pic, kind, pal, mood)}</g>'
        else:
            px, py = nodes[i - 1]
            a = math.degrees(math.atan2(y - py, x - px))  # points away from the piece ahead
            g = vorm_tail(pic, pal) if i == n - 1 else vorm_body(pic, pal, body_scale)
        out.append(f'<g transform="translate({x:.1f} {y:.1f}) rotate({a:.1f}) scale({size})">{g}</g>')
    return "".join(out)


def curve_nodes(points, count):
    """count points spaced evenly along the polyline through points."""
    lengths = [0.0]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.hypot(x1 - x0, y1 - y0))
    total = lengths[-1]
    out = []
    for k in range(count):
        t = total * k / (count - 1)
        for i in range(len(points) - 1):
            if lengths[i + 1] >= t or i == len(points) - 2:
                seg = lengths[i + 1] - lengths[i] or 1
                u = (t - lengths[i]) / seg
                (x0, y0), (x1, y1) = points[i], points[i + 1]
                out.append((x0 + (x1 - x0) * u, y0 + (y1 - y0) * u))
                break
    return out


def arc_points(cx, cy, rx, ry, a0, a1, steps=40):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


# ----------------------------------------------------------------------------- plates and keys

def button_plate(pic, x, y, w, h, look="idle", r=None, base=None):
    """A light rounded button plate with a dark outline: idle, hover (brighter, a warm glow,
    lifted) or click (pressed in, moved down). No lettering: the game prints on it."""
    r = h * 0.3 if r is None else r
    ow = max(3.0, h * 0.07)
    lift = {"idle": 0.0, "hover": -2.0, "click": 3.0}[look]
    y += lift
    if look == "click":
        top, bottom = "#d6dbe6", "#f2f4f8"
    elif look == "hover":
        top, bottom = "#fffef6", "#ffe9a0"
    else:
        top, bottom = PLATE_LIGHT, PLATE_MID
    if base:
        top, bottom = base
    fill = pic.linear([(0, top), (1, bottom)])
    out = []
    sh_dy = {"idle": 5, "hover": 7, "click": 2}[look]
    shadow = pic.blur(3 if look != "click" else 1.5)
    out.append(rrect(x + 2, y + sh_dy, w, h, r, f'fill="#000000" opacity="0.45" filter="{shadow}"'))
    if look == "hover":
        glow = pic.blur(h * 0.08)
        out.append(rrect(x - 3, y - 3, w + 6, h + 6, r + 3,
                         f'fill="none" stroke="#ffd23f" stroke-width="{ow * 1.6:.1f}" filter="{glow}"'))
    out.append(rrect(x, y, w, h, r, f'fill="{fill}" stroke="{INK}" stroke-width="{ow:.1f}"'))
    inset = ow * 1.4
    if look == "click":
        # inner shadow along the top: the plate is pushed in
        out.append(rrect(x + inset, y + inset, w - 2 * inset, h * 0.22, r * 0.6,
                         'fill="#1d2536" opacity="0.18"'))
    else:
        # glossy band on the upper half and a shaded lip at the bottom
        out.append(rrect(x + inset, y + inset, w - 2 * inset, h * 0.36, r * 0.7,
                         'fill="#ffffff" opacity="0.75"'))
        out.append(f'<path d="M {x + r:.1f} {y + h - ow * 1.6:.1f} L {x + w - r:.1f} {y + h - ow * 1.6:.1f}" '
                   f'stroke="{PLATE_SHADE}" stroke-width="{ow:.1f}" stroke-linecap="round" opacity="0.9"/>')
    pic.add(*out)
    return lift


def keycap(pic, cx, cy, w, h, tint, label=None, icon=None, size=None, opacity=1.0,
           face_tint="#dfe4ee"):
    """A keyboard key seen slightly from the front: a light cap on a tinted base, lettering or
    an icon path (drawn in a 100 x 100 box centred on the cap) in dark ink."""
    x, y = cx - w / 2, cy - h / 2
    depth = h * 0.14
    r = min(w, h) * 0.2
    face = pic.linear([(0, "#ffffff"), (1, face_tint)])
    g = [f'<g opacity="{opacity}">',
         rrect(x, y + depth, w, h - depth, r, f'fill="{tint}" stroke="{INK}" stroke-width="4"'),
         rrect(x + 2, y, w - 4, h - depth, r * 0.9, f'fill="{face}" stroke="{INK}" stroke-width="4"'),
         rrect(x + 8, y + 6, w - 16, (h - depth) * 0.28, r * 0.5, 'fill="#ffffff" opacity="0.8"')]
    fy = cy - depth / 2
    if label is not None:
        fs = size or (h - depth) * 0.55
        fs = fit(label, fs, w - 18)
        g.append(f'<text x="{cx:.1f}" y="{fy + fs * 0.364:.1f}" text-anchor="middle" '
                 f'font-size="{fs:.1f}" {FONT} fill="{INK}">{_esc(label)}</text>')
    if icon is not None:
        k = min(w, h - depth) / 100 * 0.7
        g.append(f'<g transform="translate({cx:.1f} {fy:.1f}) scale({k:.3f})">'
                 f'<path d="{icon}" fill="{INK}" stroke="{INK}" stroke-width="6" '
                 f'stroke-linejoin="round"/></g>')
    g.append("</g>")
    pic.add(*g)


def arrow_icon(direction):
    """A bold arrow in a 100 x 100 box centred on (0, 0): 'left', 'right', 'up' or 'down'."""
    pts = [(-42, 0), (2, -38), (2, -16), (40, -16), (40, 16), (2, 16), (2, 38)]
    rot = {"left": 0, "up": 90, "right": 180, "down": 270}[direction]
    a = math.radians(rot)
    c, s = math.cos(a), math.sin(a)
    return poly_d([(x * c - y * s, x * s + y * c) for x, y in pts])
