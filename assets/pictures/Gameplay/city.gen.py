"""The city: the floor tile (streets, sidewalks, plazas and parks, seamless on both axes),
the four roofs seen from above and the rubble of a knocked-down building.

The floor is kept light and low in contrast so that the Vorms and their dark trails stand out;
the game repeats it on a 5 by 5 grid, so everything that crosses an edge is drawn again on the
opposite side.
"""
import math
import sys

from gamepics import write_svg, linear, radial, blob, seeded, poly_path

OUT = sys.argv[1]
W, H = 1920, 1080

ASPHALT = "#d2cfc7"
ASPHALT_PATCH = "#cbc8bf"
LANE = "#e9e6de"
SIDEWALK = "#e4dfd2"
CURB = "#c2bdb0"
LOT = "#dedacd"
PLAZA = "#e9e3d3"
PLAZA_LINE = "#d9d1bd"
GRASS = "#d1ddbb"
GRASS_DARK = "#c3d2a8"
TREE = "#b8cb9b"
TREE_DARK = "#a9bf8b"
WATER = "#c9dfe2"

STREET_W = 56          # carriageway width
WALK_W = 14            # sidewalk width each side
# street centre lines; 0 sits on the tile edge so the street wraps into the next tile
XS = [0, 500, 980, 1470]
YS = [0, 370, 720]


def blocks():
    """Rectangles between the streets (inside the sidewalks), wrapping at the right/bottom."""
    half = STREET_W / 2 + WALK_W
    xs, ys = XS + [W], YS + [H]
    for i in range(len(XS)):
        for j in range(len(YS)):
            x0, x1 = xs[i] + half, xs[i + 1] - half
            y0, y1 = ys[j] + half, ys[j + 1] - half
            yield i, j, x0, y0, x1, y1


def streets(rng):
    """The street net as layers, bottom first. Each layer is later drawn nine times (the tile
    and its eight neighbours) before the next one, so a street crossing the tile edge is
    overlapped the same way on both sides of the seam."""
    half = STREET_W / 2
    walk = half + WALK_W
    layers = []
    # sidewalks
    layers.append([f'<rect x="{x - walk}" y="0" width="{2 * walk}" height="{H}" fill="{SIDEWALK}"/>'
                   for x in XS] +
                  [f'<rect x="0" y="{y - walk}" width="{W}" height="{2 * walk}" fill="{SIDEWALK}"/>'
                   for y in YS])
    # paving joints on the sidewalks
    joints = []
    for x in XS:
        for side in (-1, 1):
            cx = x + side * (half + WALK_W / 2)
            joints.append(f'<line x1="{cx}" y1="0" x2="{cx}" y2="{H}" stroke="{PLAZA_LINE}" '
                          f'stroke-width="1" stroke-dasharray="1 13" opacity="0.9"/>')
    for y in YS:
        for side in (-1, 1):
            cy = y + side * (half + WALK_W / 2)
            joints.append(f'<line x1="0" y1="{cy}" x2="{W}" y2="{cy}" stroke="{PLAZA_LINE}" '
                          f'stroke-width="1" stroke-dasharray="1 13" opacity="0.9"/>')
    layers.append(joints)
    # carriageways with their curb lines
    road = []
    for x in XS:
        road.append(f'<rect x="{x - half - 1}" y="0" width="{STREET_W + 2}" height="{H}" fill="{CURB}"/>')
        road.append(f'<rect x="{x - half + 1}" y="0" width="{STREET_W - 2}" height="{H}" fill="{ASPHALT}"/>')
    for y in YS:
        road.append(f'<rect x="0" y="{y - half - 1}" width="{W}" height="{STREET_W + 2}" fill="{CURB}"/>')
        road.append(f'<rect x="0" y="{y - half + 1}" width="{W}" height="{STREET_W - 2}" fill="{ASPHALT}"/>')
    layers.append(road)
    # dashed centre lines (the dash period divides the tile, so they meet across the seam)
    lines = []
    for x in XS:
        lines.append(f'<line x1="{x}" y1="0" x2="{x}" y2="{H}" stroke="{LANE}" stroke-width="3" '
                     f'stroke-dasharray="22 14"/>')
    for y in YS:
        lines.append(f'<line x1="0" y1="{y}" x2="{W}" y2="{y}" stroke="{LANE}" stroke-width="3" '
                     f'stroke-dasharray="22 18"/>')
    layers.append(lines)
    # junctions: plain asphalt boxes that stop the centre lines, then zebra crossings
    m = 20   # depth of a zebra crossing
    junctions, zebras = [], []
    for x in XS:
        for y in YS:
            junctions.append(f'<rect x="{x - half + 1}" y="{y - half - m}" width="{STREET_W - 2}" '
                             f'height="{STREET_W + 2 * m}" fill="{ASPHALT}"/>')
            junctions.append(f'<rect x="{x - half - m}" y="{y - half + 1}" width="{STREET_W + 2 * m}" '
                             f'height="{STREET_W - 2}" fill="{ASPHALT}"/>')
            for k in range(6):
                o = -half + 4 + k * 9
                for side in (-1, 1):
                    edge = half + 3 if side > 0 else -half - 3 - 14
                    zebras.append(f'<rect x="{x + o}" y="{y + edge}" width="5" height="14" '
                                  f'fill="{LANE}"/>')
                    zebras.append(f'<rect x="{x + edge}" y="{y + o}" width="14" height="5" '
                                  f'fill="{LANE}"/>')
    layers += [junctions, zebras]
    # patched asphalt and manhole covers, a little wear
    wear = []
    for _ in range(40):
        if rng.random() < 0.5:
            x = rng.choice(XS) + rng.uniform(-20, 20)
            y = rng.uniform(0, H)
        else:
            x = rng.uniform(0, W)
            y = rng.choice(YS) + rng.uniform(-20, 20)
        if rng.random() < 0.4:
            wear.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="6" fill="{ASPHALT_PATCH}" '
                        f'stroke="{CURB}" stroke-width="1.2"/>')
        else:
            wear.append(f'<path d="{blob(rng, x, y, rng.uniform(8, 16), 7, 0.35)}" '
                        f'fill="{ASPHALT_PATCH}" opacity="0.8"/>')
    layers.append(wear)
    return layers


def plaza(rng, x0, y0, x1, y1):
    out = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="{PLAZA}" '
           f'stroke="{CURB}" stroke-width="1.5"/>']
    step = 24
    x = x0 + step
    while x < x1:
        out.append(f'<line x1="{x}" y1="{y0}" x2="{x}" y2="{y1}" stroke="{PLAZA_LINE}" stroke-width="1.2"/>')
        x += step
    y = y0 + step
    while y < y1:
        out.append(f'<line x1="{x0}" y1="{y}" x2="{x1}" y2="{y}" stroke="{PLAZA_LINE}" stroke-width="1.2"/>')
        y += step
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    r = min(x1 - x0, y1 - y0) * 0.28
    # a round fountain ringed by a paved circle, and trees in the corners
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r + 22}" fill="{SIDEWALK}" stroke="{PLAZA_LINE}" stroke-width="3"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{WATER}" stroke="{CURB}" stroke-width="4"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r * 0.3}" fill="{PLAZA}" stroke="{CURB}" stroke-width="3"/>')
    for k in range(8):
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{r * (0.45 + 0.07 * (k % 3))}" fill="none" '
                   f'stroke="#ffffff" stroke-width="1.5" opacity="0.35" '
                   f'stroke-dasharray="{6 + k} {10 + 2 * k}"/>')
    for tx in (x0 + 30, x1 - 30):
        for ty in (y0 + 30, y1 - 30):
            out += tree(rng, tx, ty, 20)
    return out


def tree(rng, x, y, r):
    return [f'<circle cx="{x + 3}" cy="{y + 4}" r="{r}" fill="{GRASS_DARK}" opacity="0.8"/>',
            f'<path d="{blob(rng, x, y, r, 9, 0.15)}" fill="{TREE}" stroke="{TREE_DARK}" stroke-width="2"/>',
            f'<circle cx="{x - r * 0.3:.1f}" cy="{y - r * 0.3:.1f}" r="{r * 0.35:.1f}" fill="#ffffff" opacity="0.18"/>']


def park(rng, x0, y0, x1, y1):
    out = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="10" fill="{GRASS}" '
           f'stroke="{CURB}" stroke-width="1.5"/>']
    # a curving footpath across the park
    out.append(f'<path d="M {x0} {y0 + (y1 - y0) * 0.3} C {x0 + (x1 - x0) * 0.4} {y0 + (y1 - y0) * 0.1} '
               f'{x0 + (x1 - x0) * 0.5} {y1 - (y1 - y0) * 0.15} {x1} {y1 - (y1 - y0) * 0.35}" '
               f'fill="none" stroke="{SIDEWALK}" stroke-width="16" stroke-linecap="butt"/>')
    for _ in range(int((x1 - x0) * (y1 - y0) / 6000)):
        tx, ty = rng.uniform(x0 + 22, x1 - 22), rng.uniform(y0 + 22, y1 - 22)
        out += tree(rng, tx, ty, rng.uniform(12, 22))
    return out


def courts(rng, x0, y0, x1, y1):
    """A block of sports courts: pale painted grounds with white lines."""
    out = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="{LOT}" '
           f'stroke="{CURB}" stroke-width="1.5"/>']
    cw, ch = (x1 - x0 - 60) / 2, y1 - y0 - 60
    for k, fill in enumerate(("#cfdad6", "#ddd0c2")):
        cx0, cy0 = x0 + 20 + k * (cw + 20), y0 + 30
        mx, my = cx0 + cw / 2, cy0 + ch / 2
        out.append(f'<rect x="{cx0:.0f}" y="{cy0:.0f}" width="{cw:.0f}" height="{ch:.0f}" '
                   f'fill="{fill}" stroke="{LANE}" stroke-width="3"/>')
        out.append(f'<line x1="{mx:.0f}" y1="{cy0:.0f}" x2="{mx:.0f}" y2="{cy0 + ch:.0f}" '
                   f'stroke="{LANE}" stroke-width="3"/>')
        out.append(f'<circle cx="{mx:.0f}" cy="{my:.0f}" r="{ch * 0.14:.0f}" fill="none" '
                   f'stroke="{LANE}" stroke-width="3"/>')
        for side in (-1, 1):
            gx = mx + side * cw / 2
            out.append(f'<path d="M {gx:.0f} {my - ch * 0.22:.0f} A {ch * 0.22:.0f} {ch * 0.22:.0f} '
                       f'0 0 {1 if side < 0 else 0} {gx:.0f} {my + ch * 0.22:.0f}" fill="none" '
                       f'stroke="{LANE}" stroke-width="3"/>')
    for tx in range(int(x0 + 30), int(x1 - 20), 70):
        out += tree(rng, tx, y1 - 14, 11)
    return out


def lot(rng, x0, y0, x1, y1):
    """An ordinary block: paved ground with parking bays and small yards."""
    out = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="{LOT}" '
           f'stroke="{CURB}" stroke-width="1.5"/>',
           f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="url(#grit)"/>']
    # parking bays along one side
    y = y0 + 10
    bay_x = x0 + 16
    while bay_x + 20 < x1 - 16:
        out.append(f'<path d="M {bay_x} {y} l 0 34" stroke="{LANE}" stroke-width="2"/>')
        bay_x += 24
    # a few grass yards and trees
    for _ in range(3):
        w, h = rng.uniform(50, 110), rng.uniform(40, 80)
        gx = rng.uniform(x0 + 10, max(x0 + 11, x1 - w - 10))
        gy = rng.uniform(y0 + 56, max(y0 + 57, y1 - h - 10))
        out.append(f'<rect x="{gx:.0f}" y="{gy:.0f}" width="{w:.0f}" height="{h:.0f}" rx="6" '
                   f'fill="{GRASS}" opacity="0.9"/>')
        out += tree(rng, gx + w / 2, gy + h / 2, min(w, h) * 0.3)
    return out


def background():
    rng = seeded("Background01")
    blocks_layer = []
    kinds = {(1, 1): plaza, (2, 0): park, (0, 2): park, (3, 1): plaza, (2, 2): courts}
    for i, j, x0, y0, x1, y1 in blocks():
        blocks_layer += kinds.get((i, j), lot)(rng, x0, y0, x1, y1)
    # fine grit over the paved ground; the pattern cell divides the tile, so it wraps too
    grit = "".join(f'<circle cx="{rng.uniform(0, 48):.1f}" cy="{rng.uniform(0, 45):.1f}" '
                   f'r="{rng.uniform(0.6, 1.6):.1f}" fill="{CURB}" opacity="0.45"/>'
                   for _ in range(7))
    defs = [f'<pattern id="grit" width="48" height="45" patternUnits="userSpaceOnUse">{grit}</pattern>']
    body = [f'<rect width="{W}" height="{H}" fill="{LOT}"/>']
    for n, layer in enumerate([blocks_layer] + streets(rng)):
        body.append(f'<g id="layer{n}">' + "\n".join(layer) + "</g>")
        # the neighbours' copies of this layer make the edges wrap
        body += [f'<use href="#layer{n}" x="{dx}" y="{dy}"/>'
                 for dx in (-W, 0, W) for dy in (-H, 0, H) if dx or dy]
    write_svg(OUT, "Gameplay/Background/Background01", W, H, defs, body)


# ---------------------------------------------------------------- roofs (72 x 40)

EDGE = "#3a3630"


def roof_frame(defs, body_parts, shadow=True):
    """A roof picture: soft drop shadow, then the roof parts."""
    out = []
    if shadow:
        out.append('<rect x="4" y="4" width="67" height="35" rx="3" fill="#000000" opacity="0.22"/>')
    return out + body_parts


def building01():
    # flat concrete roof with an access hut, air units and vents
    defs = [linear("slab", [(0, "#d9dde2"), (1, "#a9b0ba")], 0, 0, 1, 1)]
    b = ['<rect x="2" y="2" width="66" height="34" rx="2" fill="url(#slab)" '
         f'stroke="{EDGE}" stroke-width="2.5"/>',
         '<rect x="5" y="5" width="60" height="28" rx="1" fill="none" stroke="#8d949e" stroke-width="1.2"/>',
         f'<rect x="9" y="9" width="18" height="14" fill="#c0a98a" stroke="{EDGE}" stroke-width="1.5"/>',
         '<rect x="9" y="20" width="18" height="3" fill="#8a7557"/>']
    for x in (36, 50):
        b.append(f'<rect x="{x}" y="9" width="11" height="11" rx="1.5" fill="#eef0f2" stroke="{EDGE}" stroke-width="1.3"/>')
        b.append(f'<circle cx="{x + 5.5}" cy="14.5" r="3.4" fill="#7d8590"/>')
        b.append(f'<path d="M {x + 3} 14.5 L {x + 8} 14.5 M {x + 5.5} 12 L {x + 5.5} 17" stroke="#d9dde2" stroke-width="1"/>')
    # a glass skylight strip along the lower edge
    b.append(f'<rect x="33" y="25" width="29" height="6" fill="#b9d4e4" stroke="{EDGE}" stroke-width="1.2"/>')
    for x in (40, 47, 54):
        b.append(f'<line x1="{x}" y1="25" x2="{x}" y2="31" stroke="#7e98a8" stroke-width="1"/>')
    return defs, roof_frame(defs, b)


def building02():
    # pitched roof of red tiles with a ridge along its length and a chimney
    defs = [linear("north", [(0, "#e98a66"), (1, "#c4573a")], 0, 0, 0, 1),
            linear("south", [(0, "#a9442c"), (1, "#8a3220")], 0, 0, 0, 1)]
    b = [f'<path d="M 2 4 L 68 4 L 62 19 L 8 19 Z" fill="url(#north)"/>',
         f'<path d="M 8 19 L 62 19 L 68 35 L 2 35 Z" fill="url(#south)"/>',
         f'<path d="M 2 4 L 8 19 L 2 35 Z" fill="#b34a31"/>',
         f'<path d="M 68 4 L 62 19 L 68 35 Z" fill="#9b3d27"/>']
    for y in (8, 12, 16):
        b.append(f'<line x1="{4 + (y - 4) * 0.4:.1f}" y1="{y}" x2="{66 - (y - 4) * 0.4:.1f}" y2="{y}" stroke="#b8553a" stroke-width="1"/>')
    for y in (23, 27, 31):
        b.append(f'<line x1="{7 - (y - 19) * 0.35:.1f}" y1="{y}" x2="{63 + (y - 19) * 0.35:.1f}" y2="{y}" stroke="#7a2c1c" stroke-width="1"/>')
    b.append(f'<path d="M 2 4 L 68 4 L 68 35 L 2 35 Z" fill="none" stroke="{EDGE}" stroke-width="2.5" stroke-linejoin="round"/>')
    b.append(f'<path d="M 8 19 L 62 19 M 2 4 L 8 19 L 2 35 M 68 4 L 62 19 L 68 35" fill="none" stroke="{EDGE}" stroke-width="1.4"/>')
    b.append(f'<rect x="46" y="7" width="7" height="8" fill="#9a8f85" stroke="{EDGE}" stroke-width="1.2"/>')
    b.append('<rect x="47.5" y="8.5" width="4" height="3" fill="#3b3531"/>')
    return defs, roof_frame(defs, b)


def building03():
    # teal metal roof with rows of solar panels and a roof garden corner
    defs = [linear("metal", [(0, "#8fc9c2"), (1, "#4f9a93")], 0, 0, 1, 1),
            linear("panel", [(0, "#4a6fa8"), (1, "#243e6e")], 0, 0, 1, 1)]
    b = [f'<rect x="2" y="2" width="66" height="34" rx="2" fill="url(#metal)" stroke="{EDGE}" stroke-width="2.5"/>']
    for x in range(6, 64, 5):
        b.append(f'<line x1="{x}" y1="4" x2="{x}" y2="34" stroke="#3f827b" stroke-width="0.8" opacity="0.6"/>')
    for row in (6, 17):
        for col in range(3):
            x = 7 + col * 13
            b.append(f'<rect x="{x}" y="{row}" width="11" height="9" fill="url(#panel)" stroke="{EDGE}" stroke-width="1"/>')
            b.append(f'<path d="M {x + 5.5} {row} L {x + 5.5} {row + 9} M {x} {row + 4.5} L {x + 11} {row + 4.5}" stroke="#8fb1e0" stroke-width="0.6"/>')
    b.append(f'<rect x="47" y="6" width="17" height="26" rx="3" fill="#9ac07a" stroke="{EDGE}" stroke-width="1.3"/>')
    for cx, cy, r in ((52, 12, 4), (59, 19, 4.5), (53, 26, 4)):
        b.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#5f9a4e" stroke="#3f6e33" stroke-width="1"/>')
    return defs, roof_frame(defs, b)


def building04():
    # the landmark: a golden dome on a white colonnade, seen from above
    defs = [radial("dome", [(0, "#fff6c8"), (0.35, "#f5cf57"), (0.8, "#c98f1c"), (1, "#8a5e10")],
                   cx=0.5, cy=0.5, r=0.5, fx=0.38, fy=0.32),
            linear("base", [(0, "#fbf8f0"), (1, "#cfc6b2")], 0, 0, 1, 1)]
    b = [f'<rect x="2" y="2" width="66" height="34" rx="4" fill="url(#base)" stroke="{EDGE}" stroke-width="2.5"/>']
    for x in range(7, 66, 6):
        for y in (5, 33):
            b.append(f'<circle cx="{x}" cy="{y}" r="1.3" fill="#b8ae98"/>')
    b.append(f'<circle cx="35" cy="19" r="15.5" fill="#e7dfcc" stroke="{EDGE}" stroke-width="1.5"/>')
    b.append(f'<circle cx="35" cy="19" r="12.5" fill="url(#dome)" stroke="{EDGE}" stroke-width="1.8"/>')
    for k in range(8):
        a = k * math.pi / 4
        b.append(f'<line x1="{35 + 4 * math.cos(a):.1f}" y1="{19 + 4 * math.sin(a):.1f}" '
                 f'x2="{35 + 12 * math.cos(a):.1f}" y2="{19 + 12 * math.sin(a):.1f}" stroke="#a8761a" stroke-width="1"/>')
    b.append(f'<circle cx="35" cy="19" r="3.6" fill="#fff3b0" stroke="{EDGE}" stroke-width="1.2"/>')
    # small corner towers
    for x in (8, 62):
        for y in (8, 30):
            b.append(f'<circle cx="{x}" cy="{y}" r="3.4" fill="#d9a93a" stroke="{EDGE}" stroke-width="1.1"/>')
    return defs, roof_frame(defs, b)


def destroyed():
    rng = seeded("Building_Destroyed")
    defs = [radial("scorch", [(0, "#4a4038"), (0.7, "#6e645a"), (1, "#8c8276", 0.6)])]
    b = ['<path d="M 3 6 Q 1 3 6 2 L 40 3 L 66 2 Q 70 4 68 10 L 69 30 Q 70 36 64 36 '
         'L 30 37 L 6 36 Q 1 35 3 28 Z" fill="url(#scorch)" opacity="0.95"/>']
    colours = ["#a9b0ba", "#c4573a", "#8c8276", "#d0c5b0", "#7a7068", "#b8ae98"]
    for _ in range(16):
        x, y = rng.uniform(8, 64), rng.uniform(8, 32)
        r = rng.uniform(2.5, 6.5)
        c = rng.choice(colours)
        b.append(f'<path d="{blob(rng, x, y, r, 5, 0.45)}" fill="{c}" stroke="{EDGE}" stroke-width="1.1"/>')
    # snapped beams and a broken roof slab
    b.append(f'<path d="M 10 30 L 30 22" stroke="#5a5048" stroke-width="2.5" stroke-linecap="round"/>')
    b.append(f'<path d="M 44 9 L 60 17" stroke="#5a5048" stroke-width="2.5" stroke-linecap="round"/>')
    b.append(f'<path d="{poly_path([(36, 16), (50, 20), (46, 30), (33, 27)])}" fill="#b4bac3" '
             f'stroke="{EDGE}" stroke-width="1.3"/>')
    for _ in range(20):
        b.append(f'<circle cx="{rng.uniform(4, 68):.1f}" cy="{rng.uniform(4, 36):.1f}" '
                 f'r="{rng.uniform(0.6, 1.4):.1f}" fill="#3a332c"/>')
    return defs, b


def main():
    background()
    for name, fn in (("Building01", building01), ("Building02", building02),
                     ("Building03", building03), ("Building04", building04),
                     ("Building_Destroyed", destroyed)):
        defs, body = fn()
        write_svg(OUT, f"Gameplay/Background/{name}", 72, 40, defs, body)


if __name__ == "__main__":
    main()
