"""Tutorial prompts: semi-transparent key caps that float over each player's Vorm head
(player 1 blue-tinted, player 2 red-tinted)."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uiart import FONT, INK, PLAYERS, Pic, arrow_icon, fit, keycap, poly_d, rrect  # noqa: E402

OUT = sys.argv[1]

# face tints: a pale wash of each player's colour on the cap
FACE = {1: "#bfe0ff", 2: "#ffd0bf"}


def halo(p, pal):
    """A soft halo in the player's colour so the prompt reads over any floor."""
    fill = p.radial([(0, pal["tint"], 0.55), (0.7, pal["tint"], 0.25), (1, pal["tint"], 0)])
    p.add(rrect(2, 2, 216, 86, 40, f'fill="{fill}"'))


def prompt(name, player, keys):
    """keys: a list of (label or None, arrow direction or None, width)."""
    pal = PLAYERS[player]
    p = Pic(220, 90)
    halo(p, pal)
    gap = 12
    total = sum(k[2] for k in keys) + gap * (len(keys) - 1)
    x = 110 - total / 2
    for label, arrow, w in keys:
        keycap(p, x + w / 2, 45, w, 74, pal["tint"], label=label,
               icon=arrow_icon(arrow) if arrow else None, size=40 if label and len(label) == 1 else 30,
               opacity=0.82, face_tint=FACE[player])
        x += w + gap
    p.save(OUT, f"UI/{name}")


prompt("AD-Tutorial", 1, [("A", None, 84), ("D", None, 84)])
prompt("WS-Tutorial", 1, [("W", None, 84), ("S", None, 84)])
prompt("LShift-Tutorial", 1, [("L-SHIFT", None, 204)])
prompt("LeftRight-Tutorial", 2, [(None, "left", 84), (None, "right", 84)])
prompt("UpDown-Tutorial", 2, [(None, "up", 84), (None, "down", 84)])
prompt("RShift-Tutorial", 2, [("R-SHIFT", None, 204)])


# ----------------------------------------------------------------------------- gamepad prompts
# The same caps, as a pad's controls: a d-pad and the left stick to turn, the south face
# button (A) and the right shoulder for the skill. Each control is a light cap on a base in
# the player's colour, as the keys are; what to press is drawn in dark ink, what not to press
# faint.

OPACITY = 0.82


def capped(p, base_shape, face_shape, face_tint, tint, depth):
    """A cap of any outline: `*_shape(dy)` give SVG elements with that vertical shift."""
    face = p.linear([(0, "#ffffff"), (1, face_tint)])
    p.add(base_shape(depth, f'fill="{tint}" stroke="{INK}" stroke-width="4"'),
          face_shape(0, f'fill="{face}" stroke="{INK}" stroke-width="4"'))


def triangle(cx, cy, direction, size, attrs):
    pts = {"left": [(-1, 0), (0.7, -0.9), (0.7, 0.9)], "right": [(1, 0), (-0.7, -0.9), (-0.7, 0.9)],
           "up": [(0, -1), (-0.9, 0.7), (0.9, 0.7)], "down": [(0, 1), (-0.9, -0.7), (0.9, -0.7)]}
    return f'<path d="{poly_d([(cx + x * size, cy + y * size) for x, y in pts[direction]])}" {attrs}/>'


def dpad(p, cx, cy, pal, face_tint):
    """A d-pad seen from above with its left and right arms marked."""
    arm, reach, depth = 28, 38, 7
    cy -= depth / 2

    def cross(dy, attrs):
        a, r, y = arm / 2, reach, cy + dy
        pts = [(cx - a, y - r), (cx + a, y - r), (cx + a, y - a), (cx + r, y - a), (cx + r, y + a),
               (cx + a, y + a), (cx + a, y + r), (cx - a, y + r), (cx - a, y + a), (cx - r, y + a),
               (cx - r, y - a), (cx - a, y - a)]
        return f'<path d="{poly_d(pts)}" stroke-linejoin="round" {attrs}/>'

    p.add(f'<g opacity="{OPACITY}">')
    capped(p, cross, cross, face_tint, pal["tint"], depth)
    p.add(f'<circle cx="{cx}" cy="{cy}" r="6" fill="{face_tint}" stroke="{INK}" stroke-width="2" opacity="0.6"/>')
    for d in ("up", "down"):
        p.add(triangle(cx, cy + (-24 if d == "up" else 24), d, 6, f'fill="{INK}" opacity="0.25"'))
    for d in ("left", "right"):
        p.add(triangle(cx + (-25 if d == "left" else 25), cy, d, 10, f'fill="{INK}"'))
    p.add("</g>")


def stick(p, cx, cy, pal, face_tint):
    """The left stick from above, with arrows to push it left and right."""
    depth, r = 8, 27
    cy -= depth / 2
    p.add(f'<g opacity="{OPACITY}">')
    capped(p, lambda dy, a: f'<circle cx="{cx}" cy="{cy + dy}" r="{r}" {a}/>',
           lambda dy, a: f'<circle cx="{cx}" cy="{cy + dy}" r="{r}" {a}/>', face_tint, pal["tint"], depth)
    p.add(f'<circle cx="{cx}" cy="{cy}" r="{r * 0.62:.1f}" fill="none" stroke="{INK}" stroke-width="3" '
          f'opacity="0.45"/>',
          f'<ellipse cx="{cx}" cy="{cy - r * 0.45:.1f}" rx="{r * 0.55:.1f}" ry="{r * 0.2:.1f}" '
          f'fill="#ffffff" opacity="0.8"/>')
    for d, dx in (("left", -1), ("right", 1)):
        p.add(triangle(cx + dx * (r + 13), cy, d, 10, f'fill="{INK}" stroke="{INK}" stroke-width="2" '
                                                    f'stroke-linejoin="round"'))
    p.add("</g>")


def face_button(p, cx, cy, label, pal, face_tint):
    """A round face button with its letter."""
    depth, r = 10, 33
    cy -= depth / 2
    p.add(f'<g opacity="{OPACITY}">')
    capped(p, lambda dy, a: f'<circle cx="{cx}" cy="{cy + dy}" r="{r}" {a}/>',
           lambda dy, a: f'<circle cx="{cx}" cy="{cy + dy}" r="{r}" {a}/>', face_tint, pal["tint"], depth)
    p.add(f'<ellipse cx="{cx}" cy="{cy - r * 0.55:.1f}" rx="{r * 0.6:.1f}" ry="{r * 0.22:.1f}" '
          f'fill="#ffffff" opacity="0.8"/>',
          f'<text x="{cx}" y="{cy + 40 * 0.364:.1f}" text-anchor="middle" font-size="40" {FONT} '
          f'fill="{INK}">{label}</text>')
    p.add("</g>")


def shoulder(p, cx, cy, label, pal, face_tint):
    """A right shoulder button: a wide cap, rounded on the top and the outer side."""
    w, h, depth = 96, 58, 9
    x, y0 = cx - w / 2, cy - h / 2 - depth / 2

    def shape(dy, attrs):
        y = y0 + dy
        d = (f"M {x:.1f} {y + h:.1f} L {x:.1f} {y + 18:.1f} Q {x:.1f} {y:.1f} {x + 20:.1f} {y:.1f} "
             f"L {x + w - 34:.1f} {y:.1f} Q {x + w:.1f} {y:.1f} {x + w:.1f} {y + 34:.1f} "
             f"L {x + w:.1f} {y + h:.1f} Z")
        return f'<path d="{d}" stroke-linejoin="round" {attrs}/>'

    p.add(f'<g opacity="{OPACITY}">')
    capped(p, shape, shape, face_tint, pal["tint"], depth)
    fs = fit(label, 30, w - 24)
    p.add(rrect(x + 8, y0 + 6, w - 30, 12, 6, 'fill="#ffffff" opacity="0.8"'),
          f'<text x="{cx:.1f}" y="{y0 + h / 2 + 4 + fs * 0.364:.1f}" text-anchor="middle" '
          f'font-size="{fs:.1f}" {FONT} fill="{INK}">{label}</text>')
    p.add("</g>")


def pad_prompt(name, player, controls):
    """controls: two drawing functions, side by side with a slash between them."""
    pal = PLAYERS[player]
    p = Pic(220, 90)
    halo(p, pal)
    (left, lw), (right, rw) = controls
    gap = 24
    x = 110 - (lw + gap + rw) / 2
    left(p, x + lw / 2, 47, pal, FACE[player])
    p.add(f'<text x="{x + lw + gap / 2:.1f}" y="{47 + 26 * 0.364:.1f}" text-anchor="middle" font-size="26" '
          f'{FONT} fill="{INK}" opacity="0.7">/</text>')
    right(p, x + lw + gap + rw / 2, 47, pal, FACE[player])
    p.save(OUT, f"UI/{name}")


for _p in (1, 2):
    pad_prompt(f"PadTurnP{_p}-Tutorial", _p, [(dpad, 80), (stick, 100)])
    pad_prompt(f"PadSkillP{_p}-Tutorial", _p, [(lambda p, x, y, pal, f: face_button(p, x, y, "A", pal, f), 70),
                                               (lambda p, x, y, pal, f: shoulder(p, x, y, "RB", pal, f), 96)])
