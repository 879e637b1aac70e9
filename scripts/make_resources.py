#!/usr/bin/env python3
"""Regenerate the packed resources in resources/ from scratch.

Usage (from anywhere; needs python3 and ImageMagick's `convert`):

    python3 scripts/make_resources.py

Writes resources/links.json, resources/app.ico, resources/app.png and
resources/brand/{mark,logo}_{34,51,68}.png.  The outputs are committed, so a
normal build never needs ImageMagick; rerun this only after changing the
artwork or the links below.  Reruns give byte-identical files.

The mark is drawn with plain shapes (no font glyph) in design units on a
544 x 544 tile, so 16 units are one pixel of the 34 px mark.  Each image is
rendered from a master at a whole multiple of its final size (544 px or more)
and box-filtered down, so every output pixel is the exact average of a block
of master pixels.  For each size the ring is snapped to whole output pixels so
its edges stay sharp even at 16 px.
"""

import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")
BRAND = os.path.join(RES, "brand")

ACCENT = "#FFD12E"
GROUND = "#101218"
TEXT = "#F7F5EF"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
NAME = "Qorvane"

LINKS = {
    "owner_ar": "قورفان",
    "owner_en": "Qorvane",
    "links": [
        ["الموقع", "https://qorvane.example"],
        ["أدوات تانية", "https://qorvane.example/tools"],
        ["تواصل معانا", "https://qorvane.example/contact"],
        ["الخصوصية", "https://qorvane.example/privacy"],
    ],
    "donate_url": "https://qorvane.example/donate",
    "donate_label": "ادعمنا 💛",
}

MARK_SIZES = (34, 51, 68)
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
APP_PNG_SIZE = 128

# ---- the mark, in design units (the tile is 0..D on both axes) -------------
D = 544
TILE_RADIUS = 120     # corner radius of the dark rounded square
RING_LEFT = 80        # outer edge of the ring, left and top (ring is round)
RING_OUTER = 352      # outer diameter of the ring
RING_STROKE = 64      # ring thickness
TAIL_FROM = 322       # the tail's centre line runs (FROM,FROM) -> (TO,TO),
TAIL_TO = 420         # from inside the counter out past the ring
TAIL_STROKE = 68      # tail thickness (round ends)
TAIL_GAP = 22         # dark cut either side of the tail where it crosses

# ---- the logo, in pixels of the 34 px logo ---------------------------------
LOGO_H = 34
LOGO_GAP = 8          # mark to the first letter's ink
LOGO_BASELINE = 25    # baseline of the name
LOGO_CAP = 16.5       # cap height of the name
LOGO_PAD = 1          # clear space after the last letter
DEJAVU_BOLD_CAP = 0.729   # cap height / em of DejaVu Sans Bold
LOGO_SS = 16          # logo master = 16x the output

PNG_OPTS = [
    "-strip",
    "-define", "png:exclude-chunks=date,time",
    "-define", "png:compression-level=9",
]


def run(args, **kw):
    return subprocess.run(args, check=True, **kw)


def fmt(v):
    return ("%.4f" % v).rstrip("0").rstrip(".")


def geometry(size):
    """Mark geometry for an output of `size` px, ring snapped to its pixels."""
    u = size / float(D)                              # output px per unit

    def snap(v, lo=0):
        return max(lo, round(v * u)) / u

    stroke = snap(RING_STROKE, lo=2)
    outer = snap(RING_OUTER)
    left = snap(RING_LEFT)
    # Whole-pixel edge, diameter and stroke put the inner edge on the grid too.
    return {
        "c": left + outer / 2.0,
        "r_out": outer / 2.0,
        "r_in": outer / 2.0 - stroke,
        # Without the cut, a tiny tail has to reach further in to read as a Q.
        "tail_from": TAIL_FROM if size >= 24 else TAIL_FROM - 24,
        "tail_to": TAIL_TO,
        "tail_w": max(TAIL_STROKE, 1.9 / u),
        # The cut needs ~2 px to read as a line; below 24 px there is no room.
        "gap": 0 if size < 24 else max(TAIL_GAP, 1.8 / u),
    }


def mark_mvg(size, k):
    """MVG drawing the mark for a `size` px output at k master px per unit."""
    g = geometry(size)

    # ImageMagick puts pixel centres on whole coordinates: shift by half a
    # pixel so design edges land on master pixel edges.
    def pt(x, y):
        return "%s,%s" % (fmt(x * k - 0.5), fmt(y * k - 0.5))

    c = g["c"]
    ring_mid = (g["r_out"] + g["r_in"]) / 2.0
    # The cut starts a little further out than the tail, so the tail's inner
    # end stays joined to the counter side and only the ring is cut.
    cut_from = g["tail_from"] + g["gap"] / math.sqrt(2)
    side = D * k - 1
    return "\n".join([
        "push graphic-context",
        "stroke none",
        "fill '%s'" % GROUND,
        # Filled rectangles cover their corner pixels whole: 0 .. side.
        "roundrectangle 0,0 %s,%s %s,%s" % (
            fmt(side), fmt(side), fmt(TILE_RADIUS * k), fmt(TILE_RADIUS * k)),
        "fill none",
        "stroke '%s'" % ACCENT,
        "stroke-width %s" % fmt((g["r_out"] - g["r_in"]) * k),
        "circle %s %s" % (pt(c, c), pt(c, c + ring_mid)),
        "stroke-linecap round",
        "stroke '%s'" % GROUND,
        "stroke-width %s" % fmt((g["tail_w"] + 2 * g["gap"]) * k),
        "line %s %s" % (pt(cut_from, cut_from), pt(g["tail_to"], g["tail_to"])),
        "stroke '%s'" % ACCENT,
        "stroke-width %s" % fmt(g["tail_w"] * k),
        "line %s %s" % (pt(g["tail_from"], g["tail_from"]),
                        pt(g["tail_to"], g["tail_to"])),
        "pop graphic-context",
    ]) + "\n"


def supersample(size):
    """Whole factor giving a master of at least D px (1024 px is plenty)."""
    f = max(1, -(-D // size))
    while size * f > 1024 and f > 1:
        f -= 1
    return f


def write_png(master_args, width, height, dest):
    run(["convert"] + master_args + [
        "-filter", "Box", "-resize", "%dx%d!" % (width, height),
    ] + PNG_OPTS + ["PNG32:" + dest])


def render_mark(size, dest):
    m = size * supersample(size)
    write_png(["-size", "%dx%d" % (m, m), "xc:none",
               "-draw", mark_mvg(size, m / float(D))], size, size, dest)


def text_ink(point_size):
    """(left bearing, ink width) of NAME drawn at the given point size."""
    w = int(point_size * len(NAME)) + 200
    h = int(point_size * 2) + 200
    out = run(["convert", "-size", "%dx%d" % (w, h), "xc:none",
               "-font", FONT, "-pointsize", fmt(point_size), "-fill", "white",
               "-draw", "text 100,%s '%s'" % (fmt(point_size * 1.4), NAME),
               "-format", "%@", "info:"],
              capture_output=True, text=True).stdout.strip()
    box, x0, _y0 = out.split("+")
    return int(x0) - 100, int(box.split("x")[0])


def logo_layout():
    """(width, left bearing) of the 34 px logo; the width is even so the
    51 px logo is exactly 1.5x as wide."""
    bearing, ink = text_ink(LOGO_CAP / DEJAVU_BOLD_CAP * LOGO_SS)
    w = int(math.ceil(LOGO_H + LOGO_GAP + ink / float(LOGO_SS) + LOGO_PAD))
    return w + w % 2, bearing / float(LOGO_SS)


def render_logo(height, width34, bearing34, dest):
    s = height / float(LOGO_H)             # 1, 1.5 or 2
    width = int(round(width34 * s))
    mh, mw = height * LOGO_SS, width * LOGO_SS
    f = s * LOGO_SS                          # master px per 34-logo px
    em = LOGO_CAP / DEJAVU_BOLD_CAP * f
    tx = (LOGO_H + LOGO_GAP - bearing34) * f
    ty = LOGO_BASELINE * f
    mvg = mark_mvg(height, mh / float(D)) + (
        "font '%s'\nfont-size %s\nfill '%s'\nstroke none\n"
        "text %s,%s '%s'\n" % (FONT, fmt(em), TEXT, fmt(tx - 0.5),
                               fmt(ty - 0.5), NAME))
    write_png(["-size", "%dx%d" % (mw, mh), "xc:none", "-draw", mvg],
              width, height, dest)


def main():
    if shutil.which("convert") is None:
        sys.exit("make_resources: ImageMagick `convert` not found")
    if not os.path.exists(FONT):
        sys.exit("make_resources: missing font " + FONT)
    os.makedirs(BRAND, exist_ok=True)
    written = []

    def out(*names):
        path = os.path.join(RES, *names)
        written.append(os.path.relpath(path, ROOT))
        return path

    with open(out("links.json"), "w", encoding="utf-8", newline="\n") as fh:
        fh.write(json.dumps(LINKS, ensure_ascii=False, indent=1) + "\n")

    for size in MARK_SIZES:
        render_mark(size, out("brand", "mark_%d.png" % size))
    width34, bearing34 = logo_layout()
    for size in MARK_SIZES:
        render_logo(size, width34, bearing34,
                    out("brand", "logo_%d.png" % size))

    render_mark(APP_PNG_SIZE, out("app.png"))
    with tempfile.TemporaryDirectory() as tmp:
        icons = []
        for size in ICON_SIZES:
            icons.append(os.path.join(tmp, "icon_%d.png" % size))
            render_mark(size, icons[-1])
        run(["convert"] + icons + PNG_OPTS + [out("app.ico")])

    print("\n".join(written))


if __name__ == "__main__":
    main()
