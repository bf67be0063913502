"""Particle pictures: the trail dot, rubble, and the frame sheets of the explosion, the void
implosion, the sparks (coloured and white) and the impact puff.

Sheets run left to right; every frame is drawn in its own clipped cell so blurs never bleed
into the neighbouring frame. Pictures the game tints (trail, white sparks, puff) are white or
light grey.
"""
import math
import sys

from gamepics import write_svg, radial, blur, blob, seeded, poly_path

OUT = sys.argv[1]
DIR = "Gameplay/Particles"


def cells(frames, size, cols=None):
    """Wrap each frame's elements in a clipped cell at its place in the sheet."""
    cols = cols or len(frames)
    out = []
    for i, parts in enumerate(frames):
        x, y = (i % cols) * size, (i // cols) * size
        out.append(f'<svg x="{x}" y="{y}" width="{size}" height="{size}" '
                   f'viewBox="0 0 {size} {size}" overflow="hidden">' + "".join(parts) + "</svg>")
    return out


def trail():
    defs = [radial("dot", [(0, "#ffffff", 1), (0.35, "#ffffff", 0.9), (0.7, "#ffffff", 0.35),
                           (1, "#ffffff", 0)])]
    write_svg(OUT, f"{DIR}/Trail", 16, 16, defs, ['<circle cx="8" cy="8" r="8" fill="url(#dot)"/>'])


# ---------------------------------------------------------------- rubble

ROCK_EDGE = "#2f2a26"


def chunk(rng, cx, cy, r, fill, light, n=None):
    """An angular chunk with a lit upper facet."""
    n = n or rng.randint(5, 8)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rng.uniform(-0.25, 0.25)
        rr = r * rng.uniform(0.7, 1.0)
        pts.append((cx + rr * math.cos(a), cy + rr * 0.85 * math.sin(a)))
    d = poly_path(pts)
    facet = poly_path([(cx, cy)] + [p for p in pts if p[1] < cy + 1][:4])
    return [f'<path d="{d}" fill="{fill}" stroke="{ROCK_EDGE}" stroke-width="1.6" '
            f'stroke-linejoin="round"/>',
            f'<path d="{facet}" fill="{light}" opacity="0.55"/>',
            f'<path d="{d}" fill="none" stroke="{ROCK_EDGE}" stroke-width="1.6" '
            f'stroke-linejoin="round"/>']


def rubble_piece(rng, kind):
    c = 12
    if kind == "concrete":
        g = rng.choice(["#9da3aa", "#b3b6b8", "#8c9096"])
        return chunk(rng, c, c, rng.uniform(8, 10.5), g, "#e4e7ea")
    if kind == "stone":
        g = rng.choice(["#8f8070", "#a39178", "#7e746a"])
        return chunk(rng, c, c, rng.uniform(7.5, 10), g, "#d9cbb6")
    if kind == "brick":
        a = rng.uniform(-35, 35)
        w, h = rng.uniform(15, 19), rng.uniform(8, 10)
        return [f'<g transform="rotate({a:.0f} {c} {c})">'
                f'<path d="M {c - w / 2} {c - h / 2} L {c + w / 2 - 3} {c - h / 2} L {c + w / 2} {c - 1} '
                f'L {c + w / 2 - 2} {c + h / 2} L {c - w / 2} {c + h / 2} Z" fill="#b5533a" '
                f'stroke="{ROCK_EDGE}" stroke-width="1.5" stroke-linejoin="round"/>'
                f'<rect x="{c - w / 2 + 1.5}" y="{c - h / 2 + 1.2}" width="{w - 6}" height="2.2" '
                f'fill="#e08a6a" opacity="0.8"/>'
                f'<line x1="{c - 1}" y1="{c - h / 2}" x2="{c - 1}" y2="{c + h / 2}" '
                f'stroke="#7a3020" stroke-width="1"/></g>']
    if kind == "tile":
        a = rng.uniform(0, 360)
        return [f'<g transform="rotate({a:.0f} {c} {c})"><path d="M 4 9 Q 12 3 20 9 L 18 17 '
                f'Q 12 12 6 17 Z" fill="#d9663f" stroke="{ROCK_EDGE}" stroke-width="1.5" '
                f'stroke-linejoin="round"/><path d="M 7 9 Q 12 6 17 9" fill="none" '
                f'stroke="#f5a07a" stroke-width="1.5"/></g>']
    if kind == "glass":
        a = rng.uniform(0, 360)
        return [f'<g transform="rotate({a:.0f} {c} {c})"><path d="M 5 18 L 12 3 L 19 15 Z" '
                f'fill="#cfeaf5" fill-opacity="0.85" stroke="#4e7388" stroke-width="1.4" '
                f'stroke-linejoin="round"/><path d="M 10 14 L 13 7" stroke="#ffffff" '
                f'stroke-width="1.5"/></g>']
    if kind == "plank":
        a = rng.uniform(-60, 60)
        return [f'<g transform="rotate({a:.0f} {c} {c})"><path d="M 3 10 L 19 9 L 22 11 L 18 12 '
                f'L 20 14 L 3 14 Z" fill="#a8794a" stroke="{ROCK_EDGE}" stroke-width="1.4" '
                f'stroke-linejoin="round"/><line x1="5" y1="12" x2="16" y2="11.5" '
                f'stroke="#7a5230" stroke-width="0.9"/></g>']
    if kind == "rebar":
        out = chunk(rng, c - 1, c + 1, rng.uniform(7, 8.5), "#a3a7ab", "#e4e7ea")
        a = rng.uniform(-50, 10)
        out.append(f'<g transform="rotate({a:.0f} {c} {c})"><path d="M {c} {c} L {c + 10} {c - 3}" '
                   f'stroke="{ROCK_EDGE}" stroke-width="3.2" stroke-linecap="round"/>'
                   f'<path d="M {c} {c} L {c + 10} {c - 3}" stroke="#b0602a" stroke-width="1.6" '
                   f'stroke-linecap="round"/></g>')
        return out
    # pebbles: a small cluster
    out = []
    for _ in range(3):
        out += chunk(rng, c + rng.uniform(-5, 5), c + rng.uniform(-5, 5), rng.uniform(3.5, 5),
                     rng.choice(["#9da3aa", "#a39178", "#8c8276"]), "#e4e2dc")
    return out


def rocks():
    rng = seeded("Particle_Rocks_SpriteSheet")
    kinds = ["concrete", "brick", "stone", "tile", "concrete", "glass", "plank", "rebar",
             "stone", "pebbles", "brick", "concrete", "tile", "stone", "rebar", "glass",
             "concrete", "plank", "brick", "pebbles", "stone", "tile", "concrete", "rebar",
             "glass", "stone", "brick", "pebbles"]
    frames = [rubble_piece(rng, k) for k in kinds]
    write_svg(OUT, f"{DIR}/Particle_Rocks_SpriteSheet", 96, 168, [], cells(frames, 24, cols=4))
    rng = seeded("Particle_Rock")
    write_svg(OUT, f"{DIR}/Particle_Rock", 24, 24, [],
              chunk(rng, 12, 12, 10.5, "#958a7e", "#ddd2c4", n=7))


# ---------------------------------------------------------------- explosion (64 px frames)

def puffs(rng, cx, cy, r, count, radius, fill, opacity=1.0, extra=""):
    out = []
    for i in range(count):
        a = 2 * math.pi * i / count + rng.uniform(-0.3, 0.3)
        d = r * rng.uniform(0.55, 1.0)
        out.append(f'<circle cx="{cx + d * math.cos(a):.1f}" cy="{cy + d * math.sin(a):.1f}" '
                   f'r="{radius * rng.uniform(0.75, 1.15):.1f}" fill="{fill}" '
                   f'opacity="{opacity}"{extra}/>')
    return out


def explosion():
    rng = seeded("Particle_Explosion_SpriteSheet")
    defs = [blur("soft", 1.6), blur("softer", 3),
            radial("flash", [(0, "#ffffff"), (0.4, "#fff7c2"), (0.75, "#ffd23d", 0.9),
                             (1, "#ff9a1a", 0)]),
            radial("fire", [(0, "#fffbe0"), (0.3, "#ffd84a"), (0.65, "#ff8a1e"), (1, "#d2401a")]),
            radial("fire2", [(0, "#ffe07a"), (0.45, "#ff7a1a"), (1, "#a8321a")]),
            radial("smoke", [(0, "#6b625c"), (0.7, "#514a46"), (1, "#3d3835")])]
    f0 = ['<circle cx="32" cy="32" r="24" fill="url(#flash)" filter="url(#soft)"/>']
    for k in range(8):
        a = k * math.pi / 4 + 0.2
        f0.append(f'<path d="M 32 32 L {32 + 28 * math.cos(a - 0.08):.1f} {32 + 28 * math.sin(a - 0.08):.1f} '
                  f'L {32 + 28 * math.cos(a + 0.08):.1f} {32 + 28 * math.sin(a + 0.08):.1f} Z" '
                  f'fill="#fff4b0" opacity="0.85"/>')
    f0.append('<circle cx="32" cy="32" r="10" fill="#ffffff"/>')

    f1 = ['<g filter="url(#soft)">']
    f1 += puffs(rng, 32, 32, 13, 7, 11, "url(#fire)")
    f1.append('<circle cx="32" cy="32" r="15" fill="url(#fire)"/></g>')
    f1.append('<circle cx="31" cy="31" r="7" fill="#fffbe8" opacity="0.9" filter="url(#soft)"/>')

    f2 = ['<g filter="url(#soft)">']
    f2 += puffs(rng, 32, 32, 18, 8, 10, "url(#smoke)", 0.85)
    f2 += puffs(rng, 32, 32, 14, 7, 11, "url(#fire2)")
    f2.append('<circle cx="32" cy="32" r="13" fill="url(#fire)"/></g>')

    f3 = ['<g filter="url(#soft)">']
    f3 += puffs(rng, 32, 32, 19, 9, 11, "url(#smoke)", 0.8)
    f3.append('<circle cx="32" cy="32" r="15" fill="url(#smoke)" opacity="0.85"/></g>')
    f3 += [f'<circle cx="{32 + rng.uniform(-14, 14):.1f}" cy="{32 + rng.uniform(-14, 14):.1f}" '
           f'r="{rng.uniform(1.5, 3):.1f}" fill="#ff9a2a"/>' for _ in range(6)]
    f3.append('<circle cx="32" cy="33" r="6" fill="#ff7a1a" opacity="0.7" filter="url(#soft)"/>')

    f4 = ['<g filter="url(#softer)" opacity="0.45">']
    f4 += puffs(rng, 32, 32, 18, 9, 9, "#7a726c")
    f4.append('<circle cx="32" cy="32" r="14" fill="#8a827c"/></g>')
    f4 += [f'<circle cx="{32 + rng.uniform(-18, 18):.1f}" cy="{32 + rng.uniform(-18, 18):.1f}" '
           f'r="1.3" fill="#ffb05a" opacity="0.8"/>' for _ in range(4)]
    write_svg(OUT, f"{DIR}/Particle_Explosion_SpriteSheet", 320, 64, defs,
              cells([f0, f1, f2, f3, f4], 64))


# ---------------------------------------------------------------- void implosion

def void():
    rng = seeded("Particle_Void_SpriteSheet")
    defs = [blur("soft", 1.5), blur("glow", 3),
            radial("core", [(0, "#1a0330"), (0.55, "#3c0a72"), (0.85, "#8a2be2", 0.8),
                            (1, "#b05cff", 0)]),
            radial("haze", [(0, "#b05cff", 0), (0.6, "#9a3cf0", 0.25), (0.85, "#c88cff", 0.7),
                            (1, "#e6c8ff", 0)])]
    frames = []
    radii = [28, 22, 15, 9, 4]
    for i, r in enumerate(radii):
        f = []
        # the outer haze ring pulls in, frame by frame
        f.append(f'<circle cx="32" cy="32" r="{min(r + 3, 26)}" fill="url(#haze)" filter="url(#soft)"/>')
        # streaks spiralling inward
        n = 10
        for k in range(n):
            a = 2 * math.pi * k / n + i * 0.35
            r0, r1 = min(r + 6 - i, 27), max(r * 0.45, 2)
            x0, y0 = 32 + r0 * math.cos(a), 32 + r0 * math.sin(a)
            x1, y1 = 32 + r1 * math.cos(a + 0.5), 32 + r1 * math.sin(a + 0.5)
            f.append(f'<path d="M {x0:.1f} {y0:.1f} Q {32 + (r0 + r1) / 2 * math.cos(a + 0.15):.1f} '
                     f'{32 + (r0 + r1) / 2 * math.sin(a + 0.15):.1f} {x1:.1f} {y1:.1f}" fill="none" '
                     f'stroke="#d9a8ff" stroke-width="{1.2 + 0.3 * i:.1f}" stroke-linecap="round" '
                     f'opacity="{0.5 + 0.1 * i:.1f}"/>')
        core = [10, 12, 12, 10, 6][i]
        f.append(f'<circle cx="32" cy="32" r="{core * 1.4:.1f}" fill="url(#core)" filter="url(#soft)"/>')
        f.append(f'<circle cx="32" cy="32" r="{core * 0.6:.1f}" fill="#12001f"/>')
        f.append(f'<circle cx="32" cy="32" r="{core * 0.6:.1f}" fill="none" stroke="#f0d8ff" '
                 f'stroke-width="{0.8 + 0.4 * i:.1f}" opacity="0.9"/>')
        if i == 4:   # the collapse flashes as it closes
            f.append('<circle cx="32" cy="32" r="12" fill="#f3dcff" opacity="0.5" filter="url(#glow)"/>')
            f.append('<circle cx="32" cy="32" r="2.5" fill="#ffffff"/>')
        # motes being swallowed
        for _ in range(6):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(r * 0.6, min(r + 4, 27))
            f.append(f'<circle cx="{32 + d * math.cos(a):.1f}" cy="{32 + d * math.sin(a):.1f}" '
                     f'r="1.2" fill="#f0d8ff" opacity="0.8"/>')
        frames.append(f)
    write_svg(OUT, f"{DIR}/Particle_Void_SpriteSheet", 320, 64, defs, cells(frames, 64))


# ---------------------------------------------------------------- sparks (32 px frames)

def sparks(name, core, mid, tip):
    rng = seeded("sparks")      # both sheets share one layout: the same burst in two looks
    rays = [(2 * math.pi * k / 12 + rng.uniform(-0.15, 0.15), rng.uniform(0.8, 1.15))
            for k in range(12)]
    defs = [blur("soft", 0.8), radial("flash", [(0, core), (0.5, mid, 0.8), (1, mid, 0)])]
    frames = []
    spans = [(1, 6.5), (3, 10), (5.5, 12.5), (9, 13.5), (12, 13.5)]
    widths = [2.6, 2.4, 2.0, 1.5, 1.1]
    for i, (r0, r1) in enumerate(spans):
        f = []
        if i < 3:
            f.append(f'<circle cx="16" cy="16" r="{[7, 6, 4][i]}" fill="url(#flash)" '
                     f'filter="url(#soft)"/>')
        for a, s in rays:
            x0, y0 = 16 + r0 * s * math.cos(a), 16 + r0 * s * math.sin(a)
            x1, y1 = 16 + min(r1 * s, 13.2) * math.cos(a), 16 + min(r1 * s, 13.2) * math.sin(a)
            if i < 4:
                f.append(f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" '
                         f'stroke="{mid}" stroke-width="{widths[i] + 1}" stroke-linecap="round" '
                         f'opacity="{1 - 0.18 * i:.2f}"/>')
                f.append(f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" '
                         f'stroke="{tip}" stroke-width="{widths[i] * 0.5}" stroke-linecap="round"/>')
            else:   # last frame: only fading embers at the ray tips
                f.append(f'<circle cx="{x1:.2f}" cy="{y1:.2f}" r="1.1" fill="{mid}" opacity="0.6"/>')
        frames.append(f)
    write_svg(OUT, f"{DIR}/{name}", 160, 32, defs, cells(frames, 32))


# ---------------------------------------------------------------- impact puff (64 px frames)

def smoke():
    rng = seeded("Particle_Smoke_SpriteSheet")
    defs = [blur("soft", 1.2),
            radial("puff", [(0, "#ffffff"), (0.65, "#f4f5f7"), (1, "#cfd4db")],
                   cx=0.45, cy=0.4, r=0.6, fx=0.35, fy=0.3)]
    frames = []
    for i, (r, blobs, size, op) in enumerate(((9, 7, 9, 1.0), (15, 9, 10, 0.95),
                                              (20, 10, 9, 0.8), (22, 11, 7.5, 0.5))):
        f = [f'<g opacity="{op}" filter="url(#soft)">']
        ring = puffs(rng, 32, 32, r, blobs, size, "url(#puff)",
                     extra=' stroke="#b8bfc8" stroke-width="1.2"')
        f += ring
        if i < 2:
            f.append(f'<circle cx="32" cy="32" r="{r * 0.9 + 2:.1f}" fill="url(#puff)"/>')
        else:  # the middle thins out into a ring
            f.append(f'<circle cx="32" cy="32" r="{r * 0.55:.1f}" fill="#ffffff" opacity="0.35"/>')
        f.append("</g>")
        # speed lines flung out by the hit
        for k in range(6):
            a = 2 * math.pi * k / 6 + 0.3
            r0, r1 = r + 2 + i, r + 7 + i
            if r1 < 31:
                f.append(f'<line x1="{32 + r0 * math.cos(a):.1f}" y1="{32 + r0 * math.sin(a):.1f}" '
                         f'x2="{32 + r1 * math.cos(a):.1f}" y2="{32 + r1 * math.sin(a):.1f}" '
                         f'stroke="#ffffff" stroke-width="2.2" stroke-linecap="round" '
                         f'opacity="{op * 0.9:.2f}"/>')
        frames.append(f)
    write_svg(OUT, f"{DIR}/Particle_Smoke_SpriteSheet", 256, 64, defs, cells(frames, 64))


def main():
    trail()
    rocks()
    explosion()
    void()
    sparks("Particle_SparkExplosion_SpriteSheet", "#ffffff", "#ffb42a", "#fff6c0")
    sparks("Particle_SparkExplosionWhite_SpriteSheet", "#ffffff", "#e8ecf0", "#ffffff")
    smoke()


if __name__ == "__main__":
    main()
