"""The two players' looks, shared by the gameplay and the menu picture generators.

Player 1: a dark blue body with light cyan stripes; player 2: a bright orange body with dark
crimson dots. The body tones differ strongly in lightness, so the two Vorms still read apart
in a greyscale screenshot. Each generator adds the few tones only it uses.
"""

PLAYER_TONES = {
    1: dict(light="#63b4ff", base="#1d58c8", dark="#0f3184", deep="#081c52",
            pattern="#5fd6f7", accent="#22c4ec", outline="#060f28", kind="stripes"),
    2: dict(light="#fff2c0", base="#ffac4a", dark="#e8661e", deep="#a83612",
            pattern="#a3121f", accent="#ffd84a", outline="#2d0905", kind="dots"),
}


def player_pattern(pal, box, scale=1.0, phase=0.0, stripe_width=7.0):
    """The player's pattern over box = (x0, y0, x1, y1): slanted stripes `stripe_width` wide
    (times `scale`) or a dot grid, shifted by `phase` along the body; nothing for a look of
    kind "none". The caller clips it to the shape."""
    x0, y0, x1, y1 = box
    out = []
    if pal["kind"] == "stripes":
        period, width, slant = 22 * scale, stripe_width * scale, 0.3 * (y1 - y0)
        x = x0 - slant - period + (phase % period)
        while x < x1 + period:
            out.append(f'<path d="M {x:.1f} {y0:.1f} l {width:.1f} 0 l {slant:.1f} {y1 - y0:.1f} '
                       f'l {-width:.1f} 0 Z" fill="{pal["pattern"]}" opacity="0.8"/>')
            x += period
    elif pal["kind"] == "dots":
        step, r = 21 * scale, 5.2 * scale
        row = 0
        y = y0 + (phase % step)
        while y < y1 + step:
            x = x0 + (step / 2 if row % 2 else 0)
            while x < x1 + step:
                out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" '
                           f'fill="{pal["pattern"]}" opacity="0.85"/>')
                x += step
            y += step * 0.87
            row += 1
    return "".join(out)
