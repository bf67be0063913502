"""Tutorial prompts: semi-transparent key caps that float over each player's Vorm head
(player 1 blue-tinted, player 2 red-tinted)."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uiart import PLAYERS, Pic, arrow_icon, keycap, rrect  # noqa: E402

OUT = sys.argv[1]

# face tints: a pale wash of each player's colour on the cap
FACE = {1: "#bfe0ff", 2: "#ffd0bf"}


def prompt(name, player, keys):
    """keys: a list of (label or None, arrow direction or None, width)."""
    pal = PLAYERS[player]
    p = Pic(220, 90)
    # a soft halo in the player's colour so the prompt reads over any floor
    halo = p.radial([(0, pal["tint"], 0.55), (0.7, pal["tint"], 0.25), (1, pal["tint"], 0)])
    p.add(rrect(2, 2, 216, 86, 40, f'fill="{halo}"'))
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
