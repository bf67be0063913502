"""The application icon in the desktop's usual sizes: the title's gold V on a round-cornered
sky tile with player 1's Speed Vorm sweeping under it, as on the main menu logo.

Every size is drawn on its own canvas so that small icons stay legible: from 64 px up the
whole drawing (the logo's burst, the striped Vorm), at 32 and 48 px a plain Vorm of a few big
segments, at 16 px the V alone. The lettering is drawn as a path, not as text, so the
scalable icon needs no font. Icons/vorms-512.svg doubles as the scalable icon."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uiart import GOLD, INK, PLAYERS, Pic, curve_nodes, poly, rays, rrect, vorm  # noqa: E402

OUT = sys.argv[1]
SIZES = (16, 32, 48, 64, 128, 256, 512)
UNIT = 512  # every icon is drawn in a 512 x 512 box and scaled to its size

# The V of the title lettering, in the 512 box.
V_SHAPE = [(84, 78), (198, 78), (256, 262), (314, 78), (428, 78), (312, 396), (200, 396)]
# The Vorm's path, tail first: in from the lower left, under the V, rising at the right.
VORM_PATH = [(84, 440), (156, 462), (244, 458), (332, 436), (402, 394), (440, 330)]


def tile(p, line, rim=True):
    """The round-cornered sky tile, with a gold rim unless the icon is tiny; `line` is the
    outline width (512 units)."""
    sky = p.radial([(0, "#bff3ff"), (0.55, "#35b7e8"), (1, "#0d4f86")], cx=0.45, cy=0.35, r=0.75)
    if not rim:
        p.add(rrect(8, 8, 496, 496, 104, f'fill="{sky}" stroke="{INK}" stroke-width="{line:.1f}"'))
        return
    gold = p.linear([(0, GOLD[0]), (0.5, GOLD[1]), (1, GOLD[2])])
    p.add(rrect(8, 8, 496, 496, 104, f'fill="{gold}" stroke="{INK}" stroke-width="{line:.1f}"'),
          rrect(34, 34, 444, 444, 82, f'fill="{sky}" stroke="{INK}" stroke-width="{line * 0.6:.1f}"'))


def letter_v(p, line, halo=True, ink=1.6):
    """The gold V with the logo's ink outline (`ink` times the line) and, around it, a white one."""
    fill = p.linear([(0, "#fffbe0"), (0.48, "#ffd84a"), (0.52, "#ffb52e"), (1, "#ff7a1f")],
                    0, 78, 0, 396, units="userSpaceOnUse")
    if halo:
        p.add(poly(V_SHAPE, f'fill="#ffffff" stroke="#ffffff" stroke-width="{line * 3.2:.1f}" '
                            f'stroke-linejoin="round"'))
    p.add(poly(V_SHAPE, f'fill="{fill}" stroke="{INK}" stroke-width="{line * ink:.1f}" '
                        f'stroke-linejoin="round"'))


def plain_vorm(line):
    """Player 1's Vorm in flat colours: a few big round segments and a head with two eyes."""
    pal = PLAYERS[1]
    nodes = curve_nodes(VORM_PATH, 6)[::-1]  # head first
    out = []
    for i in range(len(nodes) - 1, 0, -1):
        x, y = nodes[i]
        r = 50 if i < len(nodes) - 1 else 40
        out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="{pal["base"]}" stroke="{INK}" '
                   f'stroke-width="{line:.1f}"/>')
        out.append(f'<circle cx="{x - r * 0.3:.1f}" cy="{y - r * 0.35:.1f}" r="{r * 0.32:.1f}" '
                   f'fill="{pal["light"]}"/>')
    hx, hy = nodes[0]
    out.append(f'<ellipse cx="{hx:.1f}" cy="{hy:.1f}" rx="56" ry="64" fill="{pal["light"]}" '
               f'stroke="{INK}" stroke-width="{line:.1f}"/>')
    for dx in (-22, 22):
        out.append(f'<circle cx="{hx + dx:.1f}" cy="{hy - 16:.1f}" r="17" fill="#ffffff" stroke="{INK}" '
                   f'stroke-width="{line * 0.6:.1f}"/>')
        out.append(f'<circle cx="{hx + dx + 3:.1f}" cy="{hy - 20:.1f}" r="8" fill="{INK}"/>')
    return "".join(out)


def icon(size):
    p = Pic(size, size)
    # outlines stay at least about a pixel wide however small the icon is
    line = max(10.0, 1.1 * UNIT / size)
    p.add(f'<g transform="scale({size / UNIT:.6f})">')
    tile(p, line, rim=size >= 32)
    if size >= 64:
        burst = p.radial([(0, "#ffe9a0", 0.75), (0.6, "#ffb347", 0.3), (1, "#ff8f38", 0)],
                         cx=256, cy=220, r=230, units="userSpaceOnUse")
        clip = p.clip(rrect(34, 34, 444, 444, 82))
        p.add(f'<g clip-path="{clip}"><path d="{rays(256, 220, 40, 260, 16, 10)}" fill="{burst}"/></g>')
    if size >= 32:
        letter_v(p, line)
    else:  # the V alone, as big as the tile allows
        p.add('<g transform="translate(256 250) scale(1.12) translate(-256 -237)">')
        letter_v(p, line, halo=False, ink=1.0)
        p.add("</g>")
    if size >= 64:
        nodes = curve_nodes(VORM_PATH, 9)[::-1]
        p.add(vorm(p, "Speed", 1, nodes, size=0.95, head_scale=1.3))
    elif size >= 32:
        p.add(plain_vorm(line))
    p.add("</g>")
    p.save(OUT, f"Icons/vorms-{size}")


for s in SIZES:
    icon(s)
