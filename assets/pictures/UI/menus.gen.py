"""Menu pictures: button plates, arrows, the FIGHT! button, the main logo, the screen backdrop,
the Vorm select banner and the confirmation title."""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uiart import (GOLD, INK, PLAYERS, Pic, arrow_icon, button_plate, curve_nodes, fit, poly, rays,  # noqa: E402
                   rrect, star_pts, vorm)

OUT = sys.argv[1]


def mouse_collider():
    # the cursor's hit box: never drawn, only its size matters
    p = Pic(8, 8)
    p.add('<rect width="8" height="8" fill="#ffffff"/>',
          f'<rect x="0.5" y="0.5" width="7" height="7" fill="none" stroke="{INK}" stroke-width="1"/>')
    p.save(OUT, "UI/MouseCollider")


def back_buttons():
    for look, name in (("idle", "UI_Back"), ("hover", "UI_Back_Hover"), ("click", "UI_Back_Click")):
        p = Pic(440, 84)
        lift = button_plate(p, 10, 8, 420, 66, look, r=24)
        # a fine inner border and small end rivets; the middle stays free for the game's text
        p.add(rrect(19, 17 + lift, 402, 48, 16,
                    'fill="none" stroke="#9aa4b8" stroke-width="1.5" opacity="0.7"'))
        rivet = {"idle": "#aab3c6", "hover": "#ffc93f", "click": "#8f99ad"}[look]
        for x in (36, 404):
            y = 41 + lift
            p.add(f'<circle cx="{x}" cy="{y}" r="7" fill="{rivet}" stroke="{INK}" stroke-width="3"/>',
                  f'<circle cx="{x - 2}" cy="{y - 2}" r="2.2" fill="#ffffff"/>')
        p.save(OUT, f"UI/{name}")


def transition_back():
    # black at about 60 %, a little lighter in the middle and darker at the edges
    p = Pic(1920, 1080)
    fill = p.radial([(0, "#000000", 0.5), (0.6, "#000000", 0.6), (1, "#000000", 0.78)],
                    cx=960, cy=540, r=1100, units="userSpaceOnUse")
    p.add(f'<rect width="1920" height="1080" fill="{fill}"/>')
    p.save(OUT, "UI/TransitionBack")


def main_logo():
    p = Pic(900, 420)
    # a soft burst behind the lettering
    burst = p.radial([(0, "#ffe9a0", 0.6), (0.6, "#ffb347", 0.22), (1, "#ff8f38", 0)],
                     cx=420, cy=185, r=180, units="userSpaceOnUse")
    p.add(f'<path d="{rays(420, 185, 40, 180, 18, 9)}" fill="{burst}"/>')
    # the Vorm: player 1's Speed Vorm sweeping under the title, head rising at the right
    path = [(70, 318), (190, 360), (330, 350), (470, 370), (610, 366), (720, 340),
            (792, 290), (826, 226)]
    nodes = curve_nodes(path, 17)[::-1]
    p.add(f'<g filter="{p.shadow(0, 8, 6, 0.5)}">'
          f'{vorm(p, "Speed", 1, nodes, size=0.95, head_scale=1.3)}</g>')
    # title lettering
    size = fit("V.O.R.M.S.", 178, 730)
    fill = p.linear([(0, "#fffbe0"), (0.48, "#ffd84a"), (0.52, "#ffb52e"), (1, "#ff7a1f")],
                    0, 110, 0, 240, units="userSpaceOnUse")
    p.title(410, 175, "V.O.R.M.S.", size, fill=INK, outline="#ffffff", stroke=size * 0.3,
            shadow=True)
    p.title(410, 175, "V.O.R.M.S.", size, fill=fill, outline=INK, stroke=size * 0.14,
            shadow=False)
    # glint stars on the lettering
    for cx, cy, r in ((88, 116, 20), (690, 236, 14)):
        p.add(poly(star_pts(cx, cy, r, r * 0.3, 4, -90), 'fill="#ffffff" opacity="0.95"'))
    p.save(OUT, "UI/MainMenuLogo")


def arrow_buttons():
    looks = (("Idle", "idle"), ("Hover", "hover"), ("Click", "click"))
    for direction in ("Up", "Down"):
        for suffix, look in looks:
            p = Pic(120, 120)
            lift = {"idle": 0, "hover": -2, "click": 3}[look]
            cx, cy = 60, 58 + lift
            sh = p.blur(3 if look != "click" else 1.5)
            p.add(f'<circle cx="{62}" cy="{cy + (6 if look != "click" else 2)}" r="48" fill="#000000" '
                  f'opacity="0.45" filter="{sh}"/>')
            if look == "hover":
                p.add(f'<circle cx="{cx}" cy="{cy}" r="50" fill="none" stroke="#ffd23f" '
                      f'stroke-width="8" filter="{p.blur(3)}"/>')
            top, bottom = {"idle": ("#fbfaf4", "#dde2ec"), "hover": ("#fffef6", "#ffe38a"),
                           "click": ("#d3d9e5", "#f0f2f7")}[look]
            fill = p.linear([(0, top), (1, bottom)])
            p.add(f'<circle cx="{cx}" cy="{cy}" r="47" fill="{fill}" stroke="{INK}" stroke-width="6"/>')
            if look != "click":
                p.add(f'<ellipse cx="{cx}" cy="{cy - 24}" rx="30" ry="14" fill="#ffffff" opacity="0.8"/>')
            else:
                p.add(f'<path d="M {cx - 36} {cy - 20} A 42 42 0 0 1 {cx + 36} {cy - 20}" fill="none" '
                      f'stroke="#1d2536" stroke-width="7" opacity="0.18" stroke-linecap="round"/>')
            ink = "#e0621a" if look == "hover" else INK
            k = 0.62
            p.add(f'<g transform="translate({cx} {cy + (2 if direction == "Up" else -2)}) scale({k})">'
                  f'<path d="{arrow_icon(direction.lower())}" fill="{ink}" stroke="{INK}" '
                  f'stroke-width="7" stroke-linejoin="round"/></g>')
            p.save(OUT, f"UI/Arrow-{direction}-{suffix}")


def fight_buttons():
    for name, look in (("Confirm-ButtonIdle-Icon", "idle"), ("Confirm-ButtonHover-Icon", "hover")):
        p = Pic(320, 110)
        if look == "hover":
            base = ("#fff7a8", "#ff9a1f")
        else:
            base = ("#ffe27a", "#f07a12")
        button_plate(p, 12, 10, 296, 84, look, r=30, base=base)
        y = 52 + (-2 if look == "hover" else 0)
        # the two players' colours at the ends
        for x, pl in ((42, 1), (278, 2)):
            pal = PLAYERS[pl]
            p.add(f'<circle cx="{x}" cy="{y}" r="12" fill="{pal["base"]}" stroke="{INK}" stroke-width="4"/>')
            p.add(f'<circle cx="{x - 3}" cy="{y - 4}" r="3.5" fill="#ffffff" opacity="0.7"/>')
        size = fit("FIGHT!", 56, 176)
        p.title(160, y, "FIGHT!", size, fill="#ffffff", outline=INK, stroke=size * 0.2, shadow=False)
        p.save(OUT, f"UI/{name}")


def ribbon(p, x0, x1, cy, h, fill, tails=None):
    """A banner ribbon from x0 to x1 with folded tails; tails = (left colour, right colour)."""
    out = []
    tail_w, drop = h * 0.9, h * 0.22
    if tails:
        for side, col in ((-1, tails[0]), (1, tails[1])):
            edge = x0 if side < 0 else x1
            inner = edge + side * tail_w * -0.15
            outer = edge + side * tail_w
            y0, y1 = cy - h / 2 + drop, cy + h / 2 + drop
            out.append(poly([(inner, y0), (outer, y0), (outer - side * h * 0.3, (y0 + y1) / 2),
                             (outer, y1), (inner, y1)],
                            f'fill="{col}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"'))
            # the fold
            out.append(poly([(edge, cy + h / 2), (edge + side * tail_w * 0.25, y1), (edge, y1)],
                            f'fill="{INK}"'))
    out.append(rrect(x0, cy - h / 2, x1 - x0, h, 14, f'fill="{fill}" stroke="{INK}" stroke-width="7"'))
    p.add(*out)


def select_banner():
    p = Pic(1100, 180)
    pal1, pal2 = PLAYERS[1], PLAYERS[2]
    t1 = p.linear([(0, pal1["base"]), (1, pal1["dark"])])
    t2 = p.linear([(0, pal2["base"]), (1, pal2["dark"])])
    fill = p.linear([(0, "#27305a"), (1, "#151a35")])
    p.add(f'<g filter="{p.shadow(0, 6, 5, 0.5)}">')
    ribbon(p, 130, 970, 82, 112, fill, tails=(t1, t2))
    p.add("</g>")
    # player marks on the tails: stripes on the left, dots on the right
    for i in range(3):
        x = 40 + i * 18
        p.add(f'<path d="M {x} 118 l 10 0 l 10 36 l -10 0 Z" fill="{pal1["pattern"]}" opacity="0.85"/>')
    for i, (x, y) in enumerate(((1035, 124), (1058, 136), (1035, 148), (1012, 136))):
        p.add(f'<circle cx="{x}" cy="{y}" r="5.5" fill="{pal2["pattern"]}"/>')
    # light trim inside the ribbon
    p.add(rrect(142, 36, 816, 92, 9, 'fill="none" stroke="#ffffff" stroke-width="3" opacity="0.35"'))
    size = fit("CHOOSE YOUR VORM", 66, 760, spacing=3)
    fill_t = p.linear([(0, "#ffffff"), (0.5, "#fff3b0"), (1, "#ffc93f")], 0, 55, 0, 110,
                      units="userSpaceOnUse")
    p.title(550, 82, "CHOOSE YOUR VORM", size, fill=fill_t, outline=INK, stroke=size * 0.18,
            spacing=3)
    p.save(OUT, "UI/ChooseYourVorm-Banner")


def confirmation():
    p = Pic(900, 300)
    fill = p.linear([(0, "#36407a"), (1, "#161b3a")])
    p.add(f'<g filter="{p.shadow(0, 8, 7, 0.55)}">',
          rrect(40, 40, 820, 220, 46, f'fill="{fill}" stroke="{INK}" stroke-width="9"'), "</g>")
    p.add(rrect(56, 56, 788, 188, 34, 'fill="none" stroke="#ffffff" stroke-width="3" opacity="0.35"'),
          rrect(60, 60, 780, 60, 28, 'fill="#ffffff" opacity="0.1"'))
    # a warning sign on the left
    cx, cy = 150, 150
    tri = [(cx, cy - 70), (cx + 74, cy + 58), (cx - 74, cy + 58)]
    tfill = p.linear([(0, "#ffe27a"), (1, "#f59a16")])
    p.add(poly(tri, f'fill="{tfill}" stroke="{INK}" stroke-width="10" stroke-linejoin="round"'))
    p.add(rrect(cx - 9, cy - 32, 18, 56, 9, f'fill="{INK}"'),
          f'<circle cx="{cx}" cy="{cy + 40}" r="10" fill="{INK}"/>')
    size = fit("ARE YOU SURE?", 92, 580)
    tfill = p.linear([(0, "#ffffff"), (1, "#ffe27a")], 0, 110, 0, 190, units="userSpaceOnUse")
    p.title(530, 150, "ARE YOU SURE?", size, fill=tfill, outline=INK, stroke=size * 0.2,
            shadow=True)
    p.save(OUT, "UI/ConfirmationImage")


def caption_plates():
    """Dark plates the game prints its own lines on, in the players' colours: two lines on
    the end-of-round and win screens, one line per side on the Vorm select and options
    screens. The middle stays free for the text; small gold studs mark the ends."""
    for name, w, h in (("InfoPlate", 600, 104), ("TypePlate", 500, 64)):
        p = Pic(w, h)
        fill = p.linear([(0, "#323c72"), (1, "#141936")])
        r = min(26, h * 0.4)
        p.add(f'<g filter="{p.shadow(0, 3, 3, 0.5)}">',
              rrect(6, 4, w - 12, h - 12, r, f'fill="{fill}" stroke="{INK}" stroke-width="5"'), "</g>",
              rrect(13, 11, w - 26, h - 26, r - 6, 'fill="none" stroke="#8f9bc8" stroke-width="2" '
                                                   'opacity="0.7"'),
              rrect(16, 13, w - 32, (h - 26) * 0.4, r - 8, 'fill="#ffffff" opacity="0.08"'))
        for x in (30, w - 30):
            p.add(poly(star_pts(x, h / 2 - 2, 9, 3.5, 4), f'fill="{GOLD[1]}" stroke="{INK}" '
                                                          f'stroke-width="1.5"'))
        p.save(OUT, f"UI/{name}")


mouse_collider()
back_buttons()
caption_plates()
transition_back()
main_logo()
arrow_buttons()
fight_buttons()
select_banner()
confirmation()
