"""Splash and credits pictures: the Halvard studio mark, the team's mark, the card crediting
SDL_mixer as the game's sound library, the credits panel and the developers' credit pictures
(a Vorm for each part of the work, design, code and product, and the team's mark)."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uiart import (GOLD, INK, PLAYERS, Pic, arc_points, curve_nodes, fit, poly, poly_d, rays,  # noqa: E402
                   rrect, star_pts, vorm)

OUT = sys.argv[1]
TEAL = ("#7ff0e0", "#1fb5a8", "#0e6f78", "#083a48")


# ----------------------------------------------------------------------------- Halvard

def halvard_mark(p, cx, cy, r):
    """The studio's mark: a hexagonal shield with a gold rim and an H whose bar is a wave."""
    hexagon = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
               for a in range(-90, 270, 60)]
    inner = [(cx + (x - cx) * 0.84, cy + (y - cy) * 0.84) for x, y in hexagon]
    gold = p.linear([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])
    body = p.radial([(0, TEAL[0]), (0.45, TEAL[1]), (0.85, TEAL[2]), (1, TEAL[3])],
                    cx=0.4, cy=0.3, r=0.8)
    s = r / 100
    out = [poly(hexagon, f'fill="{gold}" stroke="{INK}" stroke-width="{6 * s:.1f}" '
                         f'stroke-linejoin="round"'),
           poly(inner, f'fill="{body}" stroke="{INK}" stroke-width="{4 * s:.1f}" '
                       f'stroke-linejoin="round"')]
    # the H: two pillars and a wave between them
    pillar = f'fill="#ffffff" stroke="{INK}" stroke-width="{4 * s:.1f}"'
    out.append(rrect(cx - 44 * s, cy - 48 * s, 22 * s, 96 * s, 6 * s, pillar))
    out.append(rrect(cx + 22 * s, cy - 48 * s, 22 * s, 96 * s, 6 * s, pillar))
    wave = (f"M {cx - 26 * s:.1f} {cy + 4 * s:.1f} C {cx - 12 * s:.1f} {cy - 20 * s:.1f} "
            f"{cx + 2 * s:.1f} {cy + 22 * s:.1f} {cx + 26 * s:.1f} {cy - 6 * s:.1f}")
    out.append(f'<path d="{wave}" fill="none" stroke="{INK}" stroke-width="{20 * s:.1f}" '
               f'stroke-linecap="round"/>')
    out.append(f'<path d="{wave}" fill="none" stroke="{GOLD[1]}" stroke-width="{11 * s:.1f}" '
               f'stroke-linecap="round"/>')
    # a star over the crest
    out.append(poly(star_pts(cx, cy - 68 * s, 12 * s, 5 * s), f'fill="{GOLD[0]}" stroke="{INK}" '
                                                             f'stroke-width="{2.5 * s:.1f}"'))
    # gloss on the upper left face
    out.append(f'<path d="M {inner[5][0]:.1f} {inner[5][1]:.1f} L {inner[0][0]:.1f} {inner[0][1]:.1f} '
               f'L {cx:.1f} {cy - 30 * s:.1f} L {inner[5][0] + 10 * s:.1f} {cy - 10 * s:.1f} Z" '
               f'fill="#ffffff" opacity="0.18"/>')
    p.add(*out)


def halvard_splash():
    p = Pic(1000, 500)
    glow = p.radial([(0, TEAL[1], 0.35), (1, TEAL[1], 0)], cx=250, cy=250, r=240,
                    units="userSpaceOnUse")
    p.add(f'<circle cx="250" cy="250" r="240" fill="{glow}"/>')
    p.add(f'<g filter="{p.shadow(0, 8, 8, 0.6)}">')
    halvard_mark(p, 250, 250, 170)
    p.add("</g>")
    size = fit("HALVARD", 120, 480, spacing=10)
    fill = p.linear([(0, "#ffffff"), (1, "#c9f6ef")], 0, 160, 0, 260, units="userSpaceOnUse")
    p.title(700, 215, "HALVARD", size, fill=fill, outline=INK, stroke=size * 0.12, spacing=10)
    p.add(f'<path d="M 470 290 L 930 290" stroke="{GOLD[1]}" stroke-width="6" stroke-linecap="round"/>')
    p.plain(700, 335, "GAME STUDIO", 38, fill=GOLD[1], spacing=12)
    p.save(OUT, "UI/Halvardia")


def halvard_square():
    p = Pic(400, 400)
    card = p.linear([(0, "#1c3346"), (1, "#0a1420")])
    p.add(rrect(12, 12, 376, 376, 48, f'fill="{card}" stroke="{INK}" stroke-width="8"'),
          rrect(24, 24, 352, 352, 38, f'fill="none" stroke="{GOLD[1]}" stroke-width="3" opacity="0.6"'))
    halvard_mark(p, 200, 168, 118)
    size = fit("HALVARD", 52, 300, spacing=5)
    p.title(200, 330, "HALVARD", size, fill="#ffffff", outline=INK, stroke=size * 0.14, spacing=5)
    p.save(OUT, "UI/Portraits/HalvardSquareLogo")


# ----------------------------------------------------------------------------- the team

def team_badge(p, cx, cy, r):
    """The team's mark: the two Vorms chasing each other round a gold ring."""
    ring = p.linear([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])
    disc = p.radial([(0, "#3a4478"), (1, "#121633")])
    p.add(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{ring}" stroke="{INK}" stroke-width="{r * 0.04:.1f}"/>',
          f'<circle cx="{cx}" cy="{cy}" r="{r * 0.86:.1f}" fill="{disc}" stroke="{INK}" '
          f'stroke-width="{r * 0.03:.1f}"/>')
    # a four-point star in the middle with the two players' halves
    s = r / 200
    for k, col in ((0, PLAYERS[1]["base"]), (1, PLAYERS[2]["base"])):
        half = [(cx, cy - 70 * s), (cx + (1 - 2 * k) * 20 * s, cy - 20 * s),
                (cx + (1 - 2 * k) * 70 * s, cy), (cx + (1 - 2 * k) * 20 * s, cy + 20 * s),
                (cx, cy + 70 * s)]
        p.add(poly(half, f'fill="{col}" stroke="{INK}" stroke-width="{5 * s:.1f}" stroke-linejoin="round"'))
    p.add(f'<circle cx="{cx}" cy="{cy}" r="{12 * s:.1f}" fill="#ffffff" stroke="{INK}" stroke-width="{4 * s:.1f}"/>')
    # the Vorms ride the ring clockwise, each chasing the other's tail
    rr = r * 0.72
    size = r / 260
    blue = curve_nodes(arc_points(cx, cy, rr, rr, -25, -165), 9)
    red = curve_nodes(arc_points(cx, cy, rr, rr, 155, 15), 9)
    p.add(vorm(p, "Speed", 1, blue, size=size, head_scale=1.25),
          vorm(p, "Shoot", 2, red, size=size, head_scale=1.25))


def team_splash():
    p = Pic(1000, 500)
    p.add(f'<g filter="{p.shadow(0, 8, 8, 0.6)}">')
    team_badge(p, 250, 250, 200)
    p.add("</g>")
    p.plain(705, 140, "THE", 44, fill=GOLD[1], spacing=14)
    size = fit("VORMS", 150, 470, spacing=6)
    fill = p.linear([(0, "#fffbe0"), (0.5, "#ffd84a"), (1, "#ff8f38")], 0, 190, 0, 300,
                    units="userSpaceOnUse")
    p.title(705, 245, "VORMS", size, fill=fill, outline=INK, stroke=size * 0.13, spacing=6)
    p.plain(705, 360, "TEAM", 64, fill="#ffffff", spacing=24)
    p.add(f'<path d="M 500 410 L 910 410" stroke="{PLAYERS[1]["accent"]}" stroke-width="6" '
          f'stroke-linecap="round"/>',
          f'<path d="M 705 410 L 910 410" stroke="{PLAYERS[2]["base"]}" stroke-width="6" '
          f'stroke-linecap="round"/>')
    p.save(OUT, "UI/TeamLogo")


def team_portrait():
    p = Pic(400, 400)
    team_badge(p, 200, 190, 178)
    ribbon = p.linear([(0, "#ffd84a"), (1, "#e0820a")])
    p.add(rrect(110, 334, 180, 52, 14, f'fill="{ribbon}" stroke="{INK}" stroke-width="6"'))
    p.title(200, 360, "TEAM", 34, fill="#ffffff", outline=INK, stroke=6, shadow=False, spacing=4)
    p.save(OUT, "UI/Portraits/PortraitTeam")


# ----------------------------------------------------------------------------- sound library

def speaker(p, cx, cy, s):
    """A loudspeaker with sound waves in the two players' colours and a music note."""
    body = p.linear([(0, "#ffffff"), (1, "#c9d0de")])
    out = [rrect(cx - 92 * s, cy - 40 * s, 56 * s, 80 * s, 10 * s,
                 f'fill="{body}" stroke="{INK}" stroke-width="{7 * s:.1f}"'),
           poly([(cx - 40 * s, cy - 40 * s), (cx + 14 * s, cy - 90 * s), (cx + 14 * s, cy + 90 * s),
                 (cx - 40 * s, cy + 40 * s)],
                f'fill="{body}" stroke="{INK}" stroke-width="{7 * s:.1f}" stroke-linejoin="round"'),
           f'<circle cx="{cx - 64 * s:.1f}" cy="{cy:.1f}" r="{12 * s:.1f}" fill="{INK}"/>']
    for k, col in enumerate((PLAYERS[1]["accent"], PLAYERS[2]["base"], PLAYERS[1]["base"])):
        rad = (46 + 30 * k) * s
        d = (f"M {cx + 14 * s + rad * math.cos(math.radians(-40)):.1f} {cy + rad * math.sin(math.radians(-40)):.1f} "
             f"A {rad:.1f} {rad:.1f} 0 0 1 {cx + 14 * s + rad * math.cos(math.radians(40)):.1f} "
             f"{cy + rad * math.sin(math.radians(40)):.1f}")
        out.append(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{17 * s:.1f}" stroke-linecap="round"/>')
        out.append(f'<path d="{d}" fill="none" stroke="{col}" stroke-width="{9 * s:.1f}" stroke-linecap="round"/>')
    # music note
    nx, ny = cx + 40 * s, cy - 96 * s
    out.append(f'<path d="M {nx:.1f} {ny + 40 * s:.1f} L {nx:.1f} {ny - 30 * s:.1f} L {nx + 38 * s:.1f} {ny - 40 * s:.1f} '
               f'L {nx + 38 * s:.1f} {ny + 28 * s:.1f}" fill="none" stroke="{INK}" stroke-width="{8 * s:.1f}" '
               f'stroke-linejoin="round"/>')
    for x, y in ((nx - 9 * s, ny + 42 * s), (nx + 29 * s, ny + 30 * s)):
        out.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{13 * s:.1f}" ry="{10 * s:.1f}" fill="{GOLD[1]}" '
                   f'stroke="{INK}" stroke-width="{5 * s:.1f}" transform="rotate(-20 {x:.1f} {y:.1f})"/>')
    p.add(*out)


def sound_splash():
    p = Pic(1000, 500)
    card = p.linear([(0, "#fbfaf4"), (1, "#dde2ec")])
    p.add(f'<g filter="{p.shadow(0, 8, 8, 0.6)}">',
          rrect(40, 70, 920, 360, 50, f'fill="{card}" stroke="{INK}" stroke-width="9"'), "</g>",
          rrect(56, 84, 888, 100, 40, 'fill="#ffffff" opacity="0.7"'))
    speaker(p, 215, 262, 1.25)
    p.plain(680, 150, "SOUND BY", 40, fill="#4a5470", spacing=10)
    size = fit("SDL_mixer", 110, 440)
    p.title(680, 250, "SDL_mixer", size, fill="#ffffff", outline=INK, stroke=size * 0.15)
    p.plain(680, 345, "the SDL2_mixer audio library", 28, fill="#4a5470")
    p.save(OUT, "UI/FMOD-Logo")


def sound_square():
    p = Pic(400, 400)
    card = p.linear([(0, "#fbfaf4"), (1, "#dde2ec")])
    p.add(rrect(12, 12, 376, 376, 48, f'fill="{card}" stroke="{INK}" stroke-width="8"'))
    p.plain(200, 50, "SOUND BY", 28, fill="#4a5470", spacing=6)
    speaker(p, 206, 212, 0.9)
    size = fit("SDL_mixer", 60, 320)
    p.title(200, 338, "SDL_mixer", size, fill="#ffffff", outline=INK, stroke=size * 0.16, shadow=False)
    p.save(OUT, "UI/Portraits/FmodSquareLogo")


# ----------------------------------------------------------------------------- credits

def credits_panel():
    """1500 x 800, centred on the window: the game prints two white lines centred at about
    x 500, y 346..400 of the panel and puts a 400 x 400 portrait at (984, 399)."""
    p = Pic(1500, 800)
    fill = p.linear([(0, "#2c3566"), (1, "#12162f")])
    p.add(f'<g filter="{p.shadow(0, 10, 10, 0.6)}">',
          rrect(16, 16, 1468, 768, 56, f'fill="{fill}" stroke="{INK}" stroke-width="10"'), "</g>",
          rrect(32, 32, 1436, 736, 44, 'fill="none" stroke="#8f9bc8" stroke-width="3" opacity="0.6"'))
    # faint player patterns along the left and right edges
    clip = p.clip(rrect(32, 32, 1436, 736, 44))
    band = []
    for i in range(14):
        x = 40 + i * 24
        band.append(f'<path d="M {x} 700 l 10 0 l 30 68 l -10 0 Z" fill="{PLAYERS[1]["pattern"]}" opacity="0.15"/>')
    for i in range(12):
        for j in range(3):
            band.append(f'<circle cx="{1180 + i * 24 + (j % 2) * 12}" cy="{712 + j * 20}" r="5" '
                        f'fill="{PLAYERS[2]["base"]}" opacity="0.2"/>')
    p.add(f'<g clip-path="{clip}">' + "".join(band) + "</g>")
    # title
    p.title(500, 110, "CREDITS", 76, fill=p.gold_fill((80, 140)), outline=INK, stroke=12, spacing=8)
    p.add(f'<path d="M 250 170 L 750 170" stroke="{GOLD[1]}" stroke-width="5" stroke-linecap="round"/>')
    # the text plate: a darker band where the two lines are printed
    plate = p.linear([(0, "#0b0e22", 0.55), (1, "#0b0e22", 0.8)])
    p.add(rrect(90, 300, 650, 146, 28, f'fill="{plate}" stroke="#8f9bc8" stroke-width="3" opacity="0.95"'))
    for x in (120, 710):
        p.add(poly(star_pts(x, 373, 14, 5, 4), f'fill="{GOLD[1]}"'))
    # portrait slot: a lit frame around the 400 x 400 portrait
    glow = p.radial([(0, "#7fd6ff", 0.35), (1, "#7fd6ff", 0)], cx=984, cy=399, r=300,
                    units="userSpaceOnUse")
    p.add(f'<circle cx="984" cy="399" r="300" fill="{glow}"/>',
          rrect(770, 185, 428, 428, 40, f'fill="#0b0e22" stroke="{GOLD[1]}" stroke-width="10"'),
          rrect(770, 185, 428, 428, 40, f'fill="none" stroke="{INK}" stroke-width="4"'))
    # a small Vorm pair at the bottom corner under the portrait
    p.add(vorm(p, "Flip", 1, curve_nodes([(1420, 660), (1360, 672), (1290, 664), (1250, 650)], 6), size=0.42),
          vorm(p, "Speed", 2, curve_nodes([(1230, 700), (1290, 712), (1360, 706), (1400, 694)], 6), size=0.42))
    p.plain(500, 690, "CLICK TO GO BACK", 26, fill="#c9d2ea", spacing=6, opacity=0.8)
    p.save(OUT, "UI/CreditsBackground")


def type_portrait(kind, player, name):
    p = Pic(400, 400)
    cx, cy, r = 200, 190, 176
    backs = {"Speed": ("#bff3ff", "#35b7e8", "#0d4f86"),
             "Shoot": ("#d9c6ff", "#6a4bc4", "#241654"),
             "Flip": ("#d8ffc9", "#4fc46a", "#145a30")}[kind]
    bg = p.radial([(0, backs[0]), (0.55, backs[1]), (1, backs[2])], cx=0.5, cy=0.42, r=0.6)
    clip = p.clip(f'<circle cx="{cx}" cy="{cy}" r="{r}"/>')
    p.add(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{bg}"/>', f'<g clip-path="{clip}">')
    if kind == "Speed":
        for i in range(7):
            y = 60 + i * 44
            p.add(f'<path d="M {-20 + (i % 3) * 40} {y} l {150 + (i % 2) * 60} 0" stroke="#ffffff" '
                  f'stroke-width="8" stroke-linecap="round" opacity="0.5"/>')
    elif kind == "Shoot":
        for i, (x, y) in enumerate(((170, 60), (320, 110), (330, 240), (300, 300), (250, 60), (60, 190))):
            p.add(poly(star_pts(x, y, 10 + (i % 2) * 5, 4), 'fill="#fff3b8" opacity="0.85"'))
        p.add(f'<circle cx="96" cy="104" r="44" fill="#fff3b8" stroke="{INK}" stroke-width="5"/>',
              '<circle cx="82" cy="94" r="10" fill="#e4d48a"/><circle cx="108" cy="118" r="7" fill="#e4d48a"/>')
    else:
        for a0 in (200, 20):
            pts = arc_points(cx, cy, 150, 150, a0, a0 + 120, 20)
            d = "M " + " L ".join(f"{x:.1f} {y:.1f}" for x, y in pts)
            p.add(f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="14" stroke-linecap="round" '
                  f'opacity="0.45"/>')
            ex, ey = pts[-1]
            a = math.radians(a0 + 120 + 90)
            tip = [(ex + 22 * math.cos(a), ey + 22 * math.sin(a)),
                   (ex + 18 * math.cos(a + 2.2), ey + 18 * math.sin(a + 2.2)),
                   (ex + 18 * math.cos(a - 2.2), ey + 18 * math.sin(a - 2.2))]
            p.add(poly(tip, 'fill="#ffffff" opacity="0.45"'))
    # the Vorm rising towards the viewer, body curling away at the lower left
    nodes = curve_nodes([(222, 178), (170, 252), (104, 292), (36, 304), (-24, 330)], 8)
    p.add(f'<g filter="{p.shadow(4, 8, 6, 0.45)}">'
          f'{vorm(p, kind, player, nodes, size=1.1, head_scale=1.25)}</g>')
    p.add("</g>")
    ring = p.linear([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])
    p.add(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{INK}" stroke-width="16"/>',
          f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{ring}" stroke-width="8"/>')
    pal = PLAYERS[player]
    plate = p.linear([(0, pal["base"]), (1, pal["dark"])])
    w = 230
    p.add(rrect(200 - w / 2, 336, w, 54, 16, f'fill="{plate}" stroke="{INK}" stroke-width="6"'))
    size = fit(name, 32, w - 30, spacing=2)
    p.title(200, 363, name, size, fill="#ffffff", outline=INK, stroke=6, shadow=False, spacing=2)
    p.save(OUT, f"UI/Portraits/Portrait{kind}")


halvard_splash()
halvard_square()
team_splash()
team_portrait()
sound_splash()
sound_square()
credits_panel()
# The developers' pages: each of the three Vorms stands for a part of the work.
type_portrait("Speed", 1, "DESIGN")
type_portrait("Shoot", 2, "CODE")
type_portrait("Flip", 1, "PRODUCT")
