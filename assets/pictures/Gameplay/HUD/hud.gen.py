"""Battle strip pictures: the frame, growth and skill bars and their empty track, life icons,
the countdown, the pause title, the winner and loser cards and the controls card.

The strip's pictures all share one centre on screen, so each carries its own place in the
layout below (coordinates in the 1120 x 150 frame):
  growth bars   x 80..1040, y 61..89   (the 960 x 28 bar pictures, centred)
  skill bars    x 80..1040, y 93..105  (rows 50..62 of the 960 x 64 pictures, centred)
  life icons    on the end tabs above the bars; player 2 at the left end, player 1 at the right
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "UI"))
from uiart import (GOLD, INK, PLAYERS, Pic, arrow_icon, curve_nodes, fit, keycap, pattern_fill,  # noqa: E402
                   poly, poly_d, rays, rrect, star_pts, vorm, vorm_head)

OUT = sys.argv[1]
HUD = "Gameplay/HUD/"

FRAME_W, FRAME_H = 1120, 150
BAR_X0, BAR_X1 = 80, 1040
GROW_Y0, GROW_Y1 = 61, 89
SKILL_Y0, SKILL_Y1 = 93, 105
SMALL_ROW0 = SKILL_Y0 - (FRAME_H - 64) // 2   # the skill row inside the 960 x 64 picture
LIFE_R = 17                                   # life icon radius
LIFE_Y = 30


def life_x(player, n):
    """Centre x of life icon n (1..3) of a player: icon 3 sits next to the player's chip at
    the end of the strip, icon 1 innermost, so lives run out from the middle outward."""
    from_end = 112 + (3 - n) * 44
    return from_end if player == 2 else FRAME_W - from_end


def heart_d(cx, cy, r):
    return (f"M {cx} {cy + r * 0.95} C {cx - r * 0.2} {cy + r * 0.75} {cx - r * 1.15} {cy + r * 0.15} "
            f"{cx - r * 1.1} {cy - r * 0.35} C {cx - r * 1.05} {cy - r * 0.95} {cx - r * 0.3} {cy - r * 1.1} "
            f"{cx} {cy - r * 0.5} C {cx + r * 0.3} {cy - r * 1.1} {cx + r * 1.05} {cy - r * 0.95} "
            f"{cx + r * 1.1} {cy - r * 0.35} C {cx + r * 1.15} {cy + r * 0.15} {cx + r * 0.2} {cy + r * 0.75} "
            f"{cx} {cy + r * 0.95} Z")


def frame():
    p = Pic(FRAME_W, FRAME_H)
    # outline of the plate: a long bar with raised tabs at both ends and in the middle
    outer = ("M 38 46 L 38 20 Q 38 6 52 6 L 292 6 Q 306 6 312 18 L 324 46 "
             "L 500 46 L 510 14 Q 514 4 526 4 L 594 4 Q 606 4 610 14 L 620 46 "
             "L 796 46 L 808 18 Q 814 6 828 6 L 1068 6 Q 1082 6 1082 20 L 1082 46 "
             "Q 1106 46 1106 70 L 1106 104 Q 1106 128 1082 128 L 38 128 Q 14 128 14 104 "
             "L 14 70 Q 14 46 38 46 Z")
    channels = []
    for y0, y1, r in ((GROW_Y0, GROW_Y1, 8), (SKILL_Y0, SKILL_Y1, 5)):
        channels.append(f"M {BAR_X0 + r} {y0} L {BAR_X1 - r} {y0} Q {BAR_X1} {y0} {BAR_X1} {y0 + r} "
                        f"L {BAR_X1} {y1 - r} Q {BAR_X1} {y1} {BAR_X1 - r} {y1} L {BAR_X0 + r} {y1} "
                        f"Q {BAR_X0} {y1} {BAR_X0} {y1 - r} L {BAR_X0} {y0 + r} Q {BAR_X0} {y0} "
                        f"{BAR_X0 + r} {y0} Z")
    d = outer + " " + " ".join(channels)
    fill = p.linear([(0, "#3a4478"), (0.5, "#222a52"), (1, "#121633")])
    p.add(f'<path d="{d}" fill-rule="evenodd" fill="{fill}" stroke="{INK}" stroke-width="6" '
          f'stroke-linejoin="round" filter="{p.shadow(0, 4, 3, 0.5)}"/>')
    # player tints on the end tabs: player 2 red at the left, player 1 blue at the right
    for player, x0 in ((2, 44), (1, 814)):
        pal = PLAYERS[player]
        tint = p.linear([(0, pal["tint"]), (1, pal["tint_dark"])])
        tab = rrect(x0, 12, 262, 36, 10, f'fill="{tint}" opacity="0.8"')
        p.add(tab)
    # a light rim along the top of the plate
    p.add(f'<path d="M 40 52 L 1080 52" stroke="#ffffff" stroke-width="3" opacity="0.25" '
          f'stroke-linecap="round"/>')
    # channel rims: a light edge and a shade along the top inside each channel
    for y0, y1, r in ((GROW_Y0, GROW_Y1, 8), (SKILL_Y0, SKILL_Y1, 5)):
        p.add(rrect(BAR_X0 - 3, y0 - 3, BAR_X1 - BAR_X0 + 6, y1 - y0 + 6, r + 3,
                    'fill="none" stroke="#8f9bc8" stroke-width="3"'))
        if y1 - y0 > 20:
            p.add(rrect(BAR_X0, y0, BAR_X1 - BAR_X0, (y1 - y0) * 0.35, r,
                        'fill="#ffffff" opacity="0.22"'))
        p.add(f'<path d="M {BAR_X0 + r} {y0 + 1} L {BAR_X1 - r} {y0 + 1}" stroke="#000000" '
              f'stroke-width="2" opacity="0.35"/>')
    # the join in the middle, where both bars start
    p.add(rrect(556, 54, 8, 58, 3, f'fill="#dfe5f5" stroke="{INK}" stroke-width="2.5"'))
    # the middle tab: a VS badge
    p.add(p_vs(p))
    # player chips at the ends: P2 (dots) left, P1 (stripes) right
    for player, cx in ((2, 66), (1, FRAME_W - 66)):
        pal = PLAYERS[player]
        clip = p.clip(f'<circle cx="{cx}" cy="{LIFE_Y}" r="19"/>')
        p.add(f'<circle cx="{cx}" cy="{LIFE_Y}" r="19" fill="{pal["base"]}"/>',
              f'<g clip-path="{clip}">{pattern_fill(pal, (cx - 20, LIFE_Y - 20, cx + 20, LIFE_Y + 20), 0.6)}</g>',
              f'<circle cx="{cx}" cy="{LIFE_Y}" r="19" fill="none" stroke="{INK}" stroke-width="4"/>')
        p.title(cx, LIFE_Y, f"P{player}", 17, fill="#ffffff", outline=INK, stroke=4.5, shadow=False)
    # empty sockets where the life icons sit
    for player in (1, 2):
        for n in (1, 2, 3):
            x = life_x(player, n)
            p.add(f'<path d="{heart_d(x, LIFE_Y + 1, LIFE_R)}" fill="#0b0e22" opacity="0.75" '
                  f'stroke="#8f9bc8" stroke-width="2"/>')
    p.save(OUT, HUD + "UI_Bar")


def p_vs(p):
    fill = p.linear([(0, "#fff6b0"), (1, "#ffb52e")])
    out = [f'<circle cx="560" cy="27" r="19" fill="{fill}" stroke="{INK}" stroke-width="4"/>']
    size = 17
    out.append(f'<text x="560" y="{27 + size * 0.364:.1f}" text-anchor="middle" font-size="{size}" '
               f'font-family="DejaVu Sans" font-weight="bold" fill="{INK}">VS</text>')
    return "".join(out)


def lives():
    for player, side in ((1, "Right"), (2, "Left")):
        pal = PLAYERS[player]
        for n in (1, 2, 3):
            p = Pic(FRAME_W, FRAME_H)
            x = life_x(player, n)
            d = heart_d(x, LIFE_Y + 1, LIFE_R)
            grad = p.radial([(0, pal["light"]), (0.5, pal["base"]), (1, pal["dark"])],
                            cx=0.38, cy=0.3, r=0.75)
            clip = p.clip(f'<path d="{d}"/>')
            box = (x - LIFE_R * 1.2, LIFE_Y - LIFE_R, x + LIFE_R * 1.2, LIFE_Y + LIFE_R * 1.2)
            p.add(f'<g filter="{p.glow(3, pal["accent"], 0.7)}">',
                  f'<path d="{d}" fill="{grad}"/>',
                  f'<g clip-path="{clip}">{pattern_fill(pal, box, 0.55)}</g>',
                  f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>',
                  f'<ellipse cx="{x - 7}" cy="{LIFE_Y - 7}" rx="5" ry="3.5" fill="#ffffff" opacity="0.85" '
                  f'transform="rotate(-30 {x - 7} {LIFE_Y - 7})"/>',
                  "</g>")
            p.save(OUT, HUD + f"UI_Bar{side}Life{n}")


def bar(p, x0, x1, y0, y1, pal, light, mid, dark, pattern=True):
    """A bar fill between x0 and x1 with a lit top, the player's pattern and a bright outer
    edge (the end that moves as the bar grows)."""
    grad = p.linear([(0, light), (0.35, mid), (1, dark)], 0, y0, 0, y1, units="userSpaceOnUse")
    h = y1 - y0
    out = [f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{h}" fill="{grad}"/>']
    if pattern and pal:
        clip = p.clip(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{h}"/>')
        out.append(f'<g clip-path="{clip}" opacity="0.45">'
                   f'{pattern_fill(pal, (x0, y0, x1, y1), h / 28 * 0.9)}</g>')
    out.append(f'<rect x="{x0}" y="{y0 + h * 0.12:.1f}" width="{x1 - x0}" height="{h * 0.18:.1f}" '
               f'fill="#ffffff" opacity="0.45"/>')
    return "".join(out)


def bars():
    for player, side in ((1, "Right"), (2, "Left")):
        pal = PLAYERS[player]
        x0, x1 = (480, 960) if player == 1 else (0, 480)
        edge = x1 - 6 if player == 1 else x0
        p = Pic(960, 28)
        # player 1's bar is the darker one and player 2's the lighter one, so the two also
        # read apart in greyscale (besides stripes against dots)
        tones = ((pal["base"], pal["dark"], pal["deep"]) if player == 1
                 else (pal["light"], pal["base"], pal["dark"]))
        p.add(bar(p, x0, x1, 0, 28, pal, *tones))
        p.add(f'<rect x="{edge}" y="0" width="6" height="28" fill="{pal["light"]}" opacity="0.9"/>')
        p.save(OUT, HUD + f"UI_Bar{side}")
        # the skill charge: the player's bright accent colour, under the growth bar
        p = Pic(960, 64)
        y0, y1 = SMALL_ROW0, SMALL_ROW0 + 12
        p.add(bar(p, x0, x1, y0, y1, None, pal["light"], pal["accent"], pal["accent"], pattern=False))
        p.add(f'<rect x="{edge}" y="{y0}" width="6" height="12" fill="#ffffff" opacity="0.9"/>')
        p.save(OUT, HUD + f"UI_Bar{side}Small")
    # the empty track the bars run in, drawn under them (the game also draws it at the skill
    # row's height): a dark groove, shaded at the top, a faint notch every fifth of each half
    # so the growth reads as a measure, and a lit lower lip
    p = Pic(960, 28)
    groove = p.linear([(0, "#04060e"), (0.45, "#0e1330"), (1, "#1b2348")])
    p.add(f'<rect width="960" height="28" fill="{groove}"/>',
          '<rect width="960" height="6" fill="#000000" opacity="0.45"/>')
    notches = "".join(f'<rect x="{480 + side * 96 * k - 1}" y="6" width="2" height="16" fill="#8f9bc8" '
                      f'opacity="0.25"/>' for k in range(1, 5) for side in (-1, 1))
    p.add(notches, '<rect y="24" width="960" height="4" fill="#3a4680" opacity="0.8"/>')
    p.save(OUT, HUD + "UI_GrowthBarFill")


def countdown():
    p = Pic(1440, 360)
    frames = (("3", "#ff5a3a", "#a3121f"), ("2", "#ff9a1f", "#b4500a"),
              ("1", "#ffd23f", "#b07a06"), ("GO!", "#3ddc6a", "#137a34"))
    for i, (label, col, dark) in enumerate(frames):
        cx, cy = 180 + 360 * i, 180
        go = label == "GO!"
        burst = p.radial([(0, "#ffffff", 0.95), (0.5, col, 0.7), (1, col, 0)],
                         cx=cx, cy=cy, r=178, units="userSpaceOnUse")
        p.add(f'<path d="{rays(cx, cy, 40, 178, 16 if go else 12, 12 if go else 8, 7 * i)}" '
              f'fill="{burst}"/>')
        ring = p.radial([(0, "#ffffff"), (0.55, col), (1, dark)], cx=0.4, cy=0.35, r=0.7)
        if go:
            p.add(poly(star_pts(cx, cy, 150, 118, 14, -90), f'fill="{ring}" stroke="{INK}" '
                                                            f'stroke-width="9" stroke-linejoin="round"'))
        else:
            p.add(f'<circle cx="{cx}" cy="{cy}" r="120" fill="{ring}" stroke="{INK}" stroke-width="9"/>')
            p.add(f'<circle cx="{cx}" cy="{cy}" r="100" fill="none" stroke="#ffffff" stroke-width="4" '
                  f'opacity="0.5"/>')
        size = fit(label, 210 if not go else 130, 250)
        p.title(cx, cy - 4, label, size, fill="#ffffff", outline=INK, stroke=size * 0.16)
    p.save(OUT, HUD + "UI_BattleCountdown")


def paused():
    p = Pic(900, 220)
    fill = p.linear([(0, "#36407a"), (1, "#161b3a")])
    p.add(f'<g filter="{p.shadow(0, 8, 6, 0.55)}">',
          rrect(60, 40, 780, 140, 40, f'fill="{fill}" stroke="{INK}" stroke-width="8"'), "</g>",
          rrect(76, 54, 748, 112, 30, 'fill="none" stroke="#ffffff" stroke-width="3" opacity="0.35"'),
          rrect(80, 58, 740, 40, 20, 'fill="#ffffff" opacity="0.1"'))
    # the pause sign
    cx, cy = 170, 110
    face = p.linear([(0, "#ffffff"), (1, "#cfe8ff")])
    p.add(f'<circle cx="{cx}" cy="{cy}" r="56" fill="{face}" stroke="{INK}" stroke-width="7"/>',
          rrect(cx - 24, cy - 30, 16, 60, 5, f'fill="{INK}"'),
          rrect(cx + 8, cy - 30, 16, 60, 5, f'fill="{INK}"'))
    size = fit("PAUSED", 110, 520, spacing=8)
    tfill = p.linear([(0, "#ffffff"), (1, "#a6ecff")], 0, 70, 0, 150, units="userSpaceOnUse")
    p.title(500, 110, "PAUSED", size, fill=tfill, outline=INK, stroke=size * 0.16, spacing=8)
    p.save(OUT, HUD + "UI_GamePaused")


# The winner and loser cards stand at a quarter and three quarters of the window, the Restart
# and Return To Main Menu buttons between them (440 wide, centred); on either side, a card's
# rows level with the buttons keep clear of them: x 72..568 of the card, with the ribbon's
# tails (0.8 of its height each side).
RIBBON_H = 96
RIBBON_W = {"WINNER": 330, "LOSER": 300}


def ribbon_title(p, cx, cy, w, h, text, fill, tail):
    out = []
    for side in (-1, 1):
        edge = cx + side * w / 2
        outer = edge + side * h * 0.8
        y0, y1 = cy - h / 2 + 18, cy + h / 2 + 18
        out.append(poly([(edge - side * 20, y0), (outer, y0), (outer - side * h * 0.28, (y0 + y1) / 2),
                         (outer, y1), (edge - side * 20, y1)],
                        f'fill="{tail}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"'))
        out.append(poly([(edge, cy + h / 2), (edge + side * 0.01, y1), (edge - side * 20, y1)],
                        f'fill="{INK}"'))
    out.append(rrect(cx - w / 2, cy - h / 2, w, h, 12, f'fill="{fill}" stroke="{INK}" stroke-width="7"'))
    p.add(*out)
    size = fit(text, h * 0.62, w - 50, spacing=4)
    p.title(cx, cy, text, size, fill="#ffffff", outline=INK, stroke=size * 0.17, spacing=4)


def confetti(p, cx, cy, r0, r1, n, seed):
    cols = ("#ff5a3a", "#3d8fff", "#ffd23f", "#3ddc6a", "#ff8fd0", "#27d3f2")
    out = []
    for k in range(n):
        a = (k * 137.5 + seed) % 360
        rr = r0 + (r1 - r0) * ((k * 0.618 + seed * 0.01) % 1)
        x, y = cx + rr * math.cos(math.radians(a)), cy + rr * math.sin(math.radians(a)) * 0.9
        rot = (k * 53) % 180
        out.append(f'<rect x="{x - 7:.1f}" y="{y - 3.5:.1f}" width="14" height="7" rx="2" '
                   f'fill="{cols[k % len(cols)]}" stroke="{INK}" stroke-width="1.5" '
                   f'transform="rotate({rot} {x:.1f} {y:.1f})"/>')
    p.add(*out)


def winner():
    p = Pic(640, 640)
    cx = 320
    glow = p.radial([(0, "#fff6b0", 0.95), (0.45, "#ffd23f", 0.5), (1, "#ffb347", 0)],
                    cx=cx, cy=270, r=290, units="userSpaceOnUse")
    p.add(f'<path d="{rays(cx, 270, 60, 290, 20, 9)}" fill="{glow}"/>')
    confetti(p, cx, 270, 200, 270, 26, 11)
    gold = p.linear([(0, GOLD[0]), (0.4, GOLD[1]), (0.75, GOLD[2]), (1, GOLD[3])], 0, 0, 1, 0)
    ink = f'stroke="{INK}" stroke-width="9" stroke-linejoin="round"'
    # handles
    p.add(f'<path d="M 212 170 C 130 170 130 290 236 300" fill="none" stroke="{INK}" stroke-width="30" '
          f'stroke-linecap="round"/>',
          f'<path d="M 212 170 C 130 170 130 290 236 300" fill="none" stroke="{GOLD[2]}" stroke-width="15" '
          f'stroke-linecap="round"/>',
          f'<path d="M 428 170 C 510 170 510 290 404 300" fill="none" stroke="{INK}" stroke-width="30" '
          f'stroke-linecap="round"/>',
          f'<path d="M 428 170 C 510 170 510 290 404 300" fill="none" stroke="{GOLD[2]}" stroke-width="15" '
          f'stroke-linecap="round"/>')
    # stem and base
    p.add(poly([(296, 330), (344, 330), (356, 400), (284, 400)], f'fill="{gold}" {ink}'),
          rrect(236, 398, 168, 34, 10, f'fill="{gold}" {ink}'),
          rrect(206, 428, 228, 44, 12, f'fill="#5a3a22" {ink}'),
          rrect(250, 440, 140, 20, 5, f'fill="{GOLD[1]}" stroke="{INK}" stroke-width="3"'))
    # the cup
    cup = "M 196 142 L 444 142 C 444 260 400 330 320 338 C 240 330 196 260 196 142 Z"
    p.add(f'<path d="{cup}" fill="{gold}" {ink}/>',
          f'<path d="M 224 160 C 226 240 250 292 292 314" fill="none" stroke="#ffffff" stroke-width="12" '
          f'stroke-linecap="round" opacity="0.6"/>',
          rrect(186, 128, 268, 28, 12, f'fill="{GOLD[1]}" {ink}'))
    # a Vorm head emblem on the cup
    p.add(f'<circle cx="320" cy="226" r="58" fill="{GOLD[2]}" stroke="{INK}" stroke-width="6"/>',
          f'<circle cx="320" cy="226" r="48" fill="{GOLD[0]}" opacity="0.6"/>',
          f'<g transform="translate(322 234) rotate(-90) scale(0.8)">'
          f'{vorm_head(p, "Speed", PLAYERS[0], "happy")}</g>')
    # crown floating above the cup
    crown = [(236, 112), (222, 40), (270, 78), (320, 22), (370, 78), (418, 40), (404, 112)]
    p.add(poly(crown, f'fill="{gold}" {ink}'))
    for x, y, col in ((222, 40, "#ff5a3a"), (320, 22, "#3d8fff"), (418, 40, "#3ddc6a")):
        p.add(f'<circle cx="{x}" cy="{y}" r="11" fill="{col}" stroke="{INK}" stroke-width="5"/>')
    p.add(f'<circle cx="320" cy="92" r="10" fill="#ff5a3a" stroke="{INK}" stroke-width="4"/>')
    # sparkles
    for x, y, r in ((140, 110, 22), (500, 96, 18), (540, 330, 14), (104, 350, 16)):
        p.add(poly(star_pts(x, y, r, r * 0.3, 4), 'fill="#ffffff"'))
    gfill = p.linear([(0, "#ffd84a"), (1, "#e0820a")])
    ribbon_title(p, cx, 540, RIBBON_W["WINNER"], RIBBON_H, "WINNER", gfill, "#c0620a")
    p.save(OUT, HUD + "WinSprite")


def loser():
    p = Pic(640, 640)
    cx = 320
    # a dim puddle of shadow under the knocked-out Vorm
    p.add(f'<ellipse cx="{cx}" cy="372" rx="250" ry="56" fill="#000000" opacity="0.35" '
          f'filter="{p.blur(10)}"/>')
    # a grey cloud with rain overhead
    cloud = p.linear([(0, "#c9d0da"), (1, "#7d8896")])
    p.add(f'<g opacity="0.95">'
          f'<path d="M 176 150 C 150 150 140 110 172 100 C 170 60 228 48 250 78 C 268 40 340 40 350 86 '
          f'C 392 72 420 110 398 136 C 420 150 404 176 380 172 L 196 172 C 170 176 160 156 176 150 Z" '
          f'fill="{cloud}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/></g>')
    for k in range(6):
        x = 200 + k * 36
        p.add(f'<path d="M {x} {194 + (k % 2) * 14} l -8 22" stroke="#7fb6ff" stroke-width="6" '
              f'stroke-linecap="round"/>')
    # the Vorm lying flat, head at the right, dazed
    path = [(116, 392), (190, 362), (270, 376), (350, 390), (430, 372), (510, 356)]
    nodes = curve_nodes(path, 8)[::-1]
    p.add(f'<g filter="{p.shadow(0, 6, 4, 0.45)}">'
          f'{vorm(p, "Flip", 0, nodes, size=1.05, mood="ko", head_scale=1.3)}</g>')
    head_x, head_y = nodes[0]
    # a plaster across the top of the head
    band = rrect(-16, -44, 32, 76, 7, f'fill="#fff7e6" stroke="{INK}" stroke-width="4"')
    p.add(f'<g transform="translate({head_x - 22:.1f} {head_y - 6:.1f}) rotate(35)">{band}'
          f'<path d="M -9 -18 l 18 0 M -9 6 l 18 0" stroke="#d8c8a8" stroke-width="3"/></g>')
    # stars circling the head
    ring_y = head_y - 92
    p.add(f'<ellipse cx="{head_x:.1f}" cy="{ring_y:.1f}" rx="78" ry="20" fill="none" stroke="#ffe066" '
          f'stroke-width="4" stroke-dasharray="14 10" opacity="0.9"/>')
    for k, a in enumerate((200, 290, 20)):
        sx = head_x + 78 * math.cos(math.radians(a))
        sy = ring_y + 20 * math.sin(math.radians(a))
        p.add(poly(star_pts(sx, sy, 16, 7), f'fill="#ffd23f" stroke="{INK}" stroke-width="3.5" '
                                            f'stroke-linejoin="round"'))
    gfill = p.linear([(0, "#9aa6b4"), (1, "#4c5866")])
    ribbon_title(p, cx, 540, RIBBON_W["LOSER"], RIBBON_H, "LOSER", gfill, "#38424e")
    p.save(OUT, HUD + "LoseSprite")


def help_card():
    p = Pic(1500, 800)
    card = p.linear([(0, "#fbfaf4"), (1, "#e4e7ef")])
    p.add(f'<g filter="{p.shadow(0, 10, 9, 0.55)}">',
          rrect(20, 20, 1460, 760, 48, f'fill="{card}" stroke="{INK}" stroke-width="10"'), "</g>")
    # title band
    band = p.linear([(0, "#36407a"), (1, "#161b3a")])
    p.add(f'<path d="M 25 68 Q 25 25 68 25 L 1432 25 Q 1475 25 1475 68 L 1475 120 L 25 120 Z" '
          f'fill="{band}"/>',
          f'<path d="M 25 120 L 1475 120" stroke="{INK}" stroke-width="7"/>')
    p.title(750, 73, "HOW TO PLAY", 56, fill="#ffffff", outline=INK, stroke=10, spacing=4)

    def player_box(x0, player, turn_keys, turn_icons, skill):
        pal = PLAYERS[player]
        w = 650
        tint = p.linear([(0, pal["tint"]), (1, pal["tint_dark"])])
        p.add(rrect(x0, 150, w, 330, 30, f'fill="#ffffff" stroke="{INK}" stroke-width="6"'))
        clip = p.clip(f'<path d="M {x0} 180 Q {x0} 150 {x0 + 30} 150 L {x0 + w - 30} 150 '
                      f'Q {x0 + w} 150 {x0 + w} 180 L {x0 + w} 222 L {x0} 222 Z"/>')
        p.add(f'<g clip-path="{clip}"><rect x="{x0}" y="150" width="{w}" height="72" fill="{tint}"/>'
              f'<g opacity="0.35">{pattern_fill(pal, (x0, 150, x0 + w, 222), 1.2)}</g></g>',
              rrect(x0, 150, w, 330, 30, f'fill="none" stroke="{INK}" stroke-width="6"'),
              f'<path d="M {x0} 222 L {x0 + w} 222" stroke="{INK}" stroke-width="5"/>')
        p.title(x0 + w / 2, 186, f"PLAYER {player}", 40, fill="#ffffff", outline=INK, stroke=8,
                spacing=3)
        # turn keys
        for k in range(2):
            kx = x0 + 110 + k * 128
            if turn_icons:
                keycap(p, kx, 300, 110, 100, pal["tint"], icon=arrow_icon(turn_icons[k]))
            else:
                keycap(p, kx, 300, 110, 100, pal["tint"], label=turn_keys[k])
        p.plain(x0 + 330, 290, "TURN", 40, anchor="start")
        p.plain(x0 + 330, 326, "left / right", 24, fill="#4a5470", anchor="start")
        keycap(p, x0 + 174, 416, 238, 80, pal["tint"], label=skill, size=34)
        p.plain(x0 + 330, 408, "SKILL", 40, anchor="start")
        p.plain(x0 + 330, 442, "your Vorm's special", 24, fill="#4a5470", anchor="start")

    player_box(70, 1, ("A", "D"), None, "L-SHIFT")
    player_box(780, 2, None, ("left", "right"), "R-SHIFT")
    # shared keys
    keycap(p, 150, 548, 110, 80, "#8a96a0", label="ESC", size=32)
    p.plain(225, 542, "PAUSE", 36, anchor="start")
    keycap(p, 470, 548, 90, 80, "#8a96a0", label="V", size=40)
    p.plain(535, 542, "CAMERA FOLLOW", 36, anchor="start")
    # the goal, with a small picture of a ram
    p.add(rrect(70, 610, 1360, 140, 30, f'fill="#fff3c4" stroke="{INK}" stroke-width="6"'))
    red = curve_nodes([(372, 722), (330, 716), (304, 688), (300, 640)], 6)
    blue = curve_nodes([(266, 682), (200, 684), (150, 668), (112, 660)], 7)
    p.add(vorm(p, "Shoot", 2, red, size=0.36), vorm(p, "Speed", 1, blue, size=0.4))
    p.add(poly(star_pts(292, 682, 24, 10, 7), f'fill="#ffd23f" stroke="{INK}" stroke-width="3"'))
    p.plain(430, 655, "RAM THE OTHER VORM'S BODY TO CUT IT DOWN.", 34, anchor="start")
    p.plain(430, 705, "MEET HEADS ONLY WHEN IT HAS NO BODY LEFT!", 34, fill="#b4260e",
            anchor="start")
    # how to go on
    p.add(rrect(1080, 520, 350, 66, 33, f'fill="{INK}"'))
    p.plain(1255, 553, "CLICK TO START", 30, fill="#ffffff")
    p.save(OUT, HUD + "UI_HelpMenu")


frame()
lives()
bars()
countdown()
paused()
winner()
loser()
help_card()
