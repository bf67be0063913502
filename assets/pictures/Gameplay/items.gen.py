"""The moon the Shoot Vorm fires, the power-up badges and the floating power-up words."""
import math
import sys

from gamepics import FONT, write_svg, radial, linear, blur, seeded, star_points

OUT = sys.argv[1]

INK = "#1b1420"


# ---------------------------------------------------------------- moon (480 x 480, drawn at 48 px)

def moon():
    rng = seeded("Projectile_Moon")
    defs = [radial("face", [(0, "#fffbea"), (0.45, "#f1e6bf"), (0.8, "#cfc092"), (1, "#9c8c62")],
                   cx=0.42, cy=0.4, r=0.62, fx=0.32, fy=0.28),
            radial("crater", [(0, "#b7a87c"), (0.75, "#c9bb8f"), (1, "#a3946a")]),
            radial("halo", [(0, "#fff6c8", 0), (0.82, "#fff6c8", 0), (0.9, "#fff3b0", 0.55),
                            (1, "#fff3b0", 0)]),
            '<clipPath id="disc"><circle cx="240" cy="240" r="200"/></clipPath>']
    body = ['<circle cx="240" cy="240" r="238" fill="url(#halo)"/>',
            '<circle cx="240" cy="240" r="200" fill="url(#face)"/>']
    craters = [(300, 170, 52), (170, 290, 44), (290, 320, 30), (160, 160, 26), (360, 260, 22),
               (230, 380, 20), (240, 240, 16), (120, 230, 14), (330, 390, 14), (210, 100, 15)]
    inner = []
    for cx, cy, r in craters:
        # a shadowed bowl with a lit rim on the far side from the light (upper left)
        inner.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#crater)"/>')
        inner.append(f'<path d="M {cx - r * 0.85:.0f} {cy - r * 0.5:.0f} A {r} {r} 0 0 1 '
                     f'{cx + r * 0.5:.0f} {cy - r * 0.85:.0f}" fill="none" stroke="#8a7b55" '
                     f'stroke-width="{max(4, r * 0.22):.0f}" stroke-linecap="round" opacity="0.8"/>')
        inner.append(f'<path d="M {cx + r * 0.85:.0f} {cy + r * 0.5:.0f} A {r} {r} 0 0 1 '
                     f'{cx - r * 0.5:.0f} {cy + r * 0.85:.0f}" fill="none" stroke="#fff8dc" '
                     f'stroke-width="{max(4, r * 0.18):.0f}" stroke-linecap="round"/>')
        inner.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#6e6142" '
                     f'stroke-width="5"/>')
    for _ in range(40):
        inner.append(f'<circle cx="{rng.uniform(60, 420):.0f}" cy="{rng.uniform(60, 420):.0f}" '
                     f'r="{rng.uniform(3, 7):.0f}" fill="#a89a70" opacity="0.6"/>')
    # terminator shade on the lower right
    inner.append('<circle cx="300" cy="300" r="230" fill="none" stroke="#6e5f3c" '
                 'stroke-width="90" opacity="0.22"/>')
    body.append('<g clip-path="url(#disc)">' + "".join(inner) + "</g>")
    body.append(f'<circle cx="240" cy="240" r="200" fill="none" stroke="{INK}" stroke-width="26"/>')
    body.append('<ellipse cx="180" cy="150" rx="70" ry="34" fill="#ffffff" opacity="0.35" '
                'transform="rotate(-35 180 150)"/>')
    write_svg(OUT, "Gameplay/Projectile_Moon", 480, 480, defs, body)


# ---------------------------------------------------------------- badges (256 x 256, drawn at 77 px)

def bolt():
    d = "M 142 52 L 84 138 L 124 138 L 108 206 L 176 110 L 134 110 L 156 52 Z"
    return (f'<path d="{d}" fill="url(#icon)" stroke="{INK}" stroke-width="11" '
            f'stroke-linejoin="round"/>'
            '<path d="M 138 66 L 104 120" stroke="#ffffff" stroke-width="7" '
            'stroke-linecap="round" opacity="0.7"/>')


def star():
    return (f'<polygon points="{star_points(128, 134, 76, 33)}" fill="url(#icon)" stroke="{INK}" '
            f'stroke-width="11" stroke-linejoin="round"/>'
            f'<polygon points="{star_points(122, 124, 30, 13)}" fill="#ffffff" opacity="0.45"/>')


def heart():
    d = ("M 128 204 C 78 168 52 140 52 106 C 52 78 74 58 98 58 C 112 58 122 66 128 78 "
         "C 134 66 144 58 158 58 C 182 58 204 78 204 106 C 204 140 178 168 128 204 Z")
    return (f'<path d="{d}" fill="url(#icon)" stroke="{INK}" stroke-width="11" '
            f'stroke-linejoin="round"/>'
            '<ellipse cx="96" cy="94" rx="18" ry="12" fill="#ffffff" opacity="0.6" '
            'transform="rotate(-30 96 94)"/>'
            # a plus on the heart: it heals
            '<path d="M 128 104 L 128 156 M 102 130 L 154 130" stroke="#ffffff" '
            'stroke-width="15" stroke-linecap="round"/>')


def fist():
    out = []
    # the back of the hand and the wrist cuff
    out.append(f'<rect x="92" y="170" width="72" height="30" rx="8" fill="#d8403a" stroke="{INK}" '
               f'stroke-width="10"/>')
    out.append(f'<path d="M 72 118 Q 70 180 104 182 L 156 182 Q 190 180 188 124 L 186 100 '
               f'L 74 100 Z" fill="url(#icon)" stroke="{INK}" stroke-width="10" '
               f'stroke-linejoin="round"/>')
    # four folded fingers across the top
    for i in range(4):
        x = 74 + i * 28
        out.append(f'<rect x="{x}" y="66" width="30" height="52" rx="15" fill="url(#icon)" '
                   f'stroke="{INK}" stroke-width="9"/>')
        out.append(f'<path d="M {x + 8} 80 Q {x + 15} 74 {x + 22} 80" fill="none" '
                   f'stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.6"/>')
    # the thumb folded over them
    out.append(f'<path d="M 70 130 Q 96 112 150 124 Q 164 128 158 142 Q 150 150 130 146 '
               f'Q 100 140 78 150 Z" fill="url(#icon)" stroke="{INK}" stroke-width="9" '
               f'stroke-linejoin="round"/>')
    # impact marks
    for a in (-150, -120, -60, -30):
        r0, r1 = 100, 116
        t = math.radians(a)
        out.append(f'<line x1="{128 + r0 * math.cos(t):.0f}" y1="{128 + r0 * math.sin(t):.0f}" '
                   f'x2="{128 + r1 * math.cos(t):.0f}" y2="{128 + r1 * math.sin(t):.0f}" '
                   f'stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>')
    return "".join(out)


def question():
    return (f'<text x="130" y="196" text-anchor="middle" {FONT} font-size="190" '
            f'fill="url(#icon)" stroke="{INK}" stroke-width="11" paint-order="stroke" '
            f'stroke-linejoin="round">?</text>')


BADGES = {
    # name: (icon, disc light, disc dark, icon light, icon dark)
    "PowerUpIcon_Speed": (bolt, "#6ff0e0", "#0e8c8a", "#fff7b0", "#ffc21a"),
    "PowerUpIcon_Invul": (star, "#c79cff", "#5522b8", "#fffbd8", "#ffc41f"),
    "PowerUpIcon_Health": (heart, "#a8f0b4", "#2c9a4c", "#ff8a9c", "#e01e44"),
    "PowerUpIcon_Damage": (fist, "#ffb38a", "#c8321c", "#ffe6c8", "#e8a878"),
    "PowerUpIcon": (question, "#c8ccff", "#4a52c8", "#ffffff", "#d8dcff"),
}


def badge(name, icon, disc_light, disc_dark, icon_light, icon_dark):
    defs = [radial("glow", [(0, disc_light, 0.9), (0.7, disc_light, 0.55), (1, disc_light, 0)]),
            radial("disc", [(0, "#ffffff"), (0.25, disc_light), (0.85, disc_dark),
                            (1, disc_dark)], cx=0.42, cy=0.38, r=0.66, fx=0.35, fy=0.28),
            linear("icon", [(0, icon_light), (1, icon_dark)], 0, 0, 0, 1),
            blur("soft", 6)]
    body = ['<circle cx="128" cy="128" r="126" fill="url(#glow)"/>',
            '<circle cx="128" cy="128" r="100" fill="url(#disc)"/>',
            # rays of light in the disc
            '<g opacity="0.18">' + "".join(
                f'<path d="M 128 128 L {128 + 100 * math.cos(math.radians(a - 8)):.0f} '
                f'{128 + 100 * math.sin(math.radians(a - 8)):.0f} '
                f'L {128 + 100 * math.cos(math.radians(a + 8)):.0f} '
                f'{128 + 100 * math.sin(math.radians(a + 8)):.0f} Z" fill="#ffffff"/>'
                for a in range(0, 360, 45)) + "</g>",
            '<circle cx="128" cy="128" r="88" fill="none" stroke="#ffffff" stroke-width="5" '
            'opacity="0.55"/>',
            f'<circle cx="128" cy="128" r="100" fill="none" stroke="{INK}" stroke-width="12"/>',
            icon(),
            '<ellipse cx="100" cy="62" rx="46" ry="16" fill="#ffffff" opacity="0.4" '
            'transform="rotate(-20 100 62)"/>']
    write_svg(OUT, f"Gameplay/PowerUps/{name}", 256, 256, defs, body)


# ---------------------------------------------------------------- floating words (320 x 96)

# widths of DejaVu Sans Bold capitals in em, to fit each word in the picture
GLYPH_EM = {"A": 0.774, "B": 0.762, "E": 0.683, "H": 0.837, "L": 0.637, "O": 0.850, "R": 0.770,
            "S": 0.720, "T": 0.682, "!": 0.438}

WORDS = {
    "PowerUpText_Boost": ("BOOST!", "#fffbd0", "#2ad0e8"),
    "PowerUpText_Star": ("STAR!", "#fffbe0", "#ffb41a"),
    "PowerUpText_Health": ("HEALTH!", "#f0ffe8", "#3cc85a"),
}


def word(name, text, top, bottom):
    em = sum(GLYPH_EM[c] for c in text)
    size = min(70, 282 / em)
    base = 48 + size * 0.36
    defs = [linear("fill", [(0, top), (0.55, bottom), (1, bottom)], 0, 0, 0, 1)]
    common = (f'x="160" y="{base:.1f}" text-anchor="middle" {FONT} font-size="{size:.1f}" '
              f'transform="skewX(-8) translate({base * 0.14:.1f} 0)"')
    body = [f'<text {common} fill="{INK}" stroke="{INK}" stroke-width="14" '
            f'stroke-linejoin="round" dx="3" dy="4" opacity="0.45">{text}</text>',
            f'<text {common} fill="url(#fill)" stroke="{INK}" stroke-width="10" '
            f'stroke-linejoin="round" paint-order="stroke">{text}</text>',
            f'<text {common} fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.6">'
            f'{text}</text>']
    write_svg(OUT, f"Gameplay/PowerUps/{name}", 320, 96, defs, body)


def main():
    moon()
    for name, (icon, dl, dd, il, idk) in BADGES.items():
        badge(name, icon, dl, dd, il, idk)
    for name, (text, top, bottom) in WORDS.items():
        word(name, text, top, bottom)


if __name__ == "__main__":
    main()
