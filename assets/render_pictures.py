#!/usr/bin/env python3
"""Renders the game's pictures from their SVG sources.

Sources, under --src:
  * every  <path>.svg         is rendered to  <out>/<path>.png
  * every  <name>.gen.py      is run as  python3 <name>.gen.py <folder>  and must write
                              SVG files into <folder> at the relative paths they render to
                              (for example "UI/UI_Back_Hover.svg"); families of pictures
                              (player colours, hover and click looks) are made this way.
The PNG takes the SVG's own width and height. Pictures under Icons/ are also copied as SVG
beside their PNG (desktops want the application icon as a scalable drawing too). A picture is
rendered again only when its SVG text changed or its PNG is missing. Afterwards a labelled contact sheet of every PNG
under <out> is written to --sheet.
"""
import argparse
import base64
import concurrent.futures
import hashlib
import html
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# Sprite sheets: file name -> (columns, rows). Used to draw frame lines on the sheet.
SHEETS = {
    "P1_SpeedVorm_Head.png": (2, 1), "P1_ShootVorm_Head.png": (2, 1), "P1_FlipVorm_Head.png": (2, 1),
    "P2_SpeedVorm_Head.png": (2, 1), "P2_ShootVorm_Head.png": (2, 1), "P2_FlipVorm_Head.png": (2, 1),
    "Particle_Rocks_SpriteSheet.png": (4, 7),
    "Particle_Explosion_SpriteSheet.png": (5, 1),
    "Particle_Void_SpriteSheet.png": (5, 1),
    "Particle_SparkExplosion_SpriteSheet.png": (5, 1),
    "Particle_SparkExplosionWhite_SpriteSheet.png": (5, 1),
    "Particle_Smoke_SpriteSheet.png": (4, 1),
    "UI_BattleCountdown.png": (4, 1),
}


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def keeps_svg(rel):
    """Whether the picture at this Resources-relative path (no extension) keeps its SVG."""
    return rel.startswith("Icons/")


def collect_sources(src, work):
    sources = {}  # relative output path without extension -> svg file

    def add(rel, path):
        rel = rel.replace(os.sep, "/")
        if rel in sources:
            sys.exit(f"render_pictures: two sources make {rel}.png: {sources[rel]} and {path}")
        sources[rel] = path

    generators = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            path = os.path.join(folder, name)
            if name.endswith(".gen.py"):
                generators.append(path)
            elif name.endswith(".svg"):
                add(os.path.relpath(path, src)[:-4], path)

    for gen in sorted(generators):
        out = os.path.join(work, "generated", os.path.relpath(gen, src)[:-len(".gen.py")])
        os.makedirs(out, exist_ok=True)
        for folder, _, files in os.walk(out):
            for name in files:
                os.remove(os.path.join(folder, name))
        # absolute paths: the generator runs in its own folder, so relative ones would break
        # no byte-code caches written into the source tree
        result = subprocess.run([sys.executable, os.path.abspath(gen), os.path.abspath(out)],
                                cwd=os.path.dirname(os.path.abspath(gen)),
                                env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        if result.returncode != 0:
            sys.exit(f"render_pictures: generator {gen} failed")
        for folder, _, files in os.walk(out):
            for name in sorted(files):
                if name.endswith(".svg"):
                    path = os.path.join(folder, name)
                    add(os.path.relpath(path, out)[:-4], path)
    return sources


def render_all(sources, out, work, rsvg):
    cache_path = os.path.join(work, "hashes.json")
    try:
        with open(cache_path) as f:
            cache = json.load(f)
    except (OSError, ValueError):
        cache = {}

    # a picture this driver rendered before whose source is gone would linger unnoticed
    for rel in sorted(set(cache) - set(sources)):
        for ext in (".png", ".svg") if keeps_svg(rel) else (".png",):
            stale = os.path.join(out, rel + ext)
            if os.path.exists(stale):
                os.remove(stale)
                print(f"render_pictures: removed {rel}{ext} (its source is gone)")
        del cache[rel]

    jobs = []
    for rel, svg in sorted(sources.items()):
        with open(svg, "rb") as f:
            digest = hashlib.sha1(f.read()).hexdigest()
        png = os.path.join(out, rel + ".png")
        if cache.get(rel) == digest and os.path.exists(png) and \
                (not keeps_svg(rel) or os.path.exists(os.path.join(out, rel + ".svg"))):
            continue
        jobs.append((rel, svg, png, digest))

    def render(job):
        rel, svg, png, digest = job
        os.makedirs(os.path.dirname(png), exist_ok=True)
        tmp = png + ".tmp"
        r = subprocess.run([rsvg, "-o", tmp, svg], capture_output=True, text=True)
        if r.returncode != 0:
            return rel, r.stderr.strip() or "rsvg-convert failed"
        os.replace(tmp, png)
        if keeps_svg(rel):
            shutil.copyfile(svg, os.path.join(out, rel + ".svg"))
        return rel, None

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for (rel, err), job in zip(pool.map(render, jobs), jobs):
            if err:
                failed.append(f"{rel}: {err}")
            else:
                cache[rel] = job[3]
    with open(cache_path, "w") as f:
        json.dump(cache, f, indent=0, sort_keys=True)
    print(f"render_pictures: {len(jobs) - len(failed)} rendered, "
          f"{len(sources) - len(jobs)} unchanged, {len(failed)} failed")
    if failed:
        sys.exit("render_pictures: failed:\n  " + "\n  ".join(failed))


def contact_sheet(out, sheet, rsvg):
    pngs = []
    for folder, _, files in os.walk(out):
        for name in files:
            if name.endswith(".png"):
                pngs.append(os.path.join(folder, name))
    pngs.sort(key=lambda p: os.path.relpath(p, out).lower())
    if not pngs:
        return
    cols, cell_w, box_w, box_h, label_h = 6, 330, 310, 230, 44
    rows = (len(pngs) + cols - 1) // cols
    width, height = cols * cell_w + 20, rows * (box_h + label_h + 16) + 70
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{width}" height="{height}">',
        '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#d8d8d8"/><rect width="8" height="8" fill="#f4f4f4"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#f4f4f4"/></pattern></defs>',
        f'<rect width="{width}" height="{height}" fill="#30343a"/>',
        f'<text x="14" y="40" font-family="DejaVu Sans" font-weight="bold" font-size="28" '
        f'fill="#ffffff">V.O.R.M.S. pictures ({len(pngs)} files)</text>',
    ]
    for i, path in enumerate(pngs):
        size = png_size(path)
        if not size:
            continue
        w, h = size
        x0 = 10 + (i % cols) * cell_w
        y0 = 60 + (i // cols) * (box_h + label_h + 16)
        # small sprites are blown up (to at most 4 times) so their detail can be judged
        s = min(box_w / w, box_h / h, 4.0)
        dw, dh = w * s, h * s
        x, y = x0 + (box_w - dw) / 2, y0 + (box_h - dh) / 2
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        parts.append(f'<rect x="{x0}" y="{y0}" width="{box_w}" height="{box_h}" fill="url(#chk)"/>')
        parts.append(f'<image x="{x:.1f}" y="{y:.1f}" width="{dw:.1f}" height="{dh:.1f}" '
                     f'preserveAspectRatio="none" xlink:href="data:image/png;base64,{data}"/>')
        grid = SHEETS.get(os.path.basename(path))
        if grid:
            gc, gr = grid
            for c in range(1, gc):
                lx = x + dw * c / gc
                parts.append(f'<line x1="{lx:.1f}" y1="{y:.1f}" x2="{lx:.1f}" y2="{y + dh:.1f}" '
                             'stroke="#ff00ff" stroke-width="1.5"/>')
            for r in range(1, gr):
                ly = y + dh * r / gr
                parts.append(f'<line x1="{x:.1f}" y1="{ly:.1f}" x2="{x + dw:.1f}" y2="{ly:.1f}" '
                             'stroke="#ff00ff" stroke-width="1.5"/>')
        rel = html.escape(os.path.relpath(path, out))
        info = f"{w} x {h}" + (f"  sheet {grid[0]} x {grid[1]}" if grid else "")
        parts.append(f'<text x="{x0}" y="{y0 + box_h + 18}" font-family="DejaVu Sans" font-size="12" '
                     f'fill="#ffffff">{rel}</text>')
        parts.append(f'<text x="{x0}" y="{y0 + box_h + 36}" font-family="DejaVu Sans" font-size="12" '
                     f'fill="#9fd3ff">{info}</text>')
    parts.append("</svg>")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write("\n".join(parts))
        tmp_svg = f.name
    try:
        r = subprocess.run([rsvg, "-o", sheet, tmp_svg], capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"render_pictures: contact sheet failed: {r.stderr.strip()}")
    finally:
        os.remove(tmp_svg)
    print(f"render_pictures: contact sheet {sheet}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--sheet")
    ap.add_argument("--rsvg", default="rsvg-convert")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.work, exist_ok=True)
    sources = collect_sources(args.src, args.work)
    render_all(sources, args.out, args.work, args.rsvg)
    if args.sheet:
        contact_sheet(args.out, args.sheet, args.rsvg)


if __name__ == "__main__":
    main()
