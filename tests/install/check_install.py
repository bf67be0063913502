#!/usr/bin/env python3
"""Checks an installed prefix beyond what the validators look at:

    python3 check_install.py PREFIX APP_ID

The desktop entry and the AppStream metadata name the game, its binary and each other as
they should, the metadata gives the controls, a licence, a content rating and a release, and
every screenshot it names by file is installed; every hicolor icon is a PNG of its folder's
size and the scalable one an SVG that needs no font. Prints one line per problem (or one
"ok" line per part) and exits 1 when there is any problem."""
import configparser
import os
import struct
import sys
import xml.etree.ElementTree as ET

SIZES = (16, 32, 48, 64, 128, 256, 512)
SVG = "{http://www.w3.org/2000/svg}"


def entry_and_metadata(prefix, app):
    share = os.path.join(prefix, "share")
    problems = []
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(os.path.join(share, "applications", app + ".desktop"))
    e = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    for key, want in (("Name", "V.O.R.M.S."), ("Icon", app), ("Exec", "vorms"),
                      ("Categories", "Game;ArcadeGame;")):
        if e.get(key) != want:
            problems.append(f"desktop entry {key}={e.get(key)!r}, expected {want!r}")
    for key in ("Comment", "Keywords"):
        if not e.get(key):
            problems.append(f"desktop entry has no {key}")
    if not os.access(os.path.join(prefix, "bin", e.get("Exec", "")), os.X_OK):
        problems.append("the entry's Exec is not in bin/")

    root = ET.parse(os.path.join(share, "metainfo", app + ".metainfo.xml")).getroot()
    for path, want in (("id", app), ("launchable", app + ".desktop"), ("provides/binary", "vorms"),
                       ("project_license", "MIT"), ("metadata_license", "CC0-1.0")):
        if root.findtext(path) != want:
            problems.append(f"metainfo {path} is {root.findtext(path)!r}, expected {want!r}")
    if root.find("content_rating") is None or not root.findall("releases/release"):
        problems.append("metainfo has no content rating or no release")
    if not any("Player 1" in (li.text or "") for li in root.iter("li")):
        problems.append("metainfo description does not give the controls")
    shots = [(img.text or "").rsplit("/", 1)[-1] for img in root.iter("image")]
    if not shots:
        problems.append("metainfo names no screenshots")
    for name in shots:
        if not os.path.isfile(os.path.join(share, "vorms", "screenshots", name)):
            problems.append(f"screenshot {name} is not installed")
    return problems, f"the entry and the metadata agree; screenshots installed: {', '.join(shots)}"


def icons(prefix, app):
    hicolor = os.path.join(prefix, "share", "icons", "hicolor")
    problems = []
    for size in SIZES:
        path = os.path.join(hicolor, f"{size}x{size}", "apps", app + ".png")
        try:
            with open(path, "rb") as f:
                head = f.read(24)
        except OSError:
            problems.append(f"no {size}x{size} icon")
            continue
        if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
            problems.append(f"the {size}x{size} icon is not a PNG")
            continue
        w, h = struct.unpack(">II", head[16:24])
        if (w, h) != (size, size):
            problems.append(f"the {size}x{size} icon is {w} x {h}")
    try:
        root = ET.parse(os.path.join(hicolor, "scalable", "apps", app + ".svg")).getroot()
        if root.tag != SVG + "svg" or not root.get("viewBox"):
            problems.append("the scalable icon is not an SVG with a viewBox")
        if root.find(f".//{SVG}text") is not None:
            problems.append("the scalable icon needs a font (it has text)")
    except (OSError, ET.ParseError) as e:
        problems.append(f"scalable icon: {e}")
    return problems, f"icons {', '.join(map(str, SIZES))} px and scalable"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_install.py PREFIX APP_ID")
    failed = False
    for check in (entry_and_metadata, icons):
        problems, ok = check(sys.argv[1], sys.argv[2])
        for p in problems:
            print("FAIL:", p)
        if not problems:
            print("ok:", ok)
        failed = failed or bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
