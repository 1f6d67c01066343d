"""Painted pictures described in assets/pictures/*.json: photos of places (JPEG),
the title logo, the block sheets and the puzzle's rule pictures (PNG)."""
import glob
import hashlib
import json
import os

from assetgen import BuildError, Job
from draw import blocks, scenes
from draw.core import canvas, rrect_path, save_jpg, save_png, set_src, text, vgrad
from draw.props import banner, tap_hand


def _board(cr, x0, y0, grid, scale, highlight=()):
    for r, row in enumerate(grid):
        for c, ch in enumerate(row):
            if ch == ".":
                continue
            sub = blocks.single(int(ch))
            cr.save()
            cr.translate(x0 + c * blocks.CELL_W * scale, y0 + r * blocks.CELL_W * scale)
            cr.scale(scale, scale)
            cr.set_source_surface(sub, 0, 0)
            cr.paint()
            if (r, c) in highlight:
                rrect_path(cr, 1, 1, blocks.CELL_W - 2, blocks.CELL_W - 2, 14)
                set_src(cr, "#ffffff")
                cr.set_line_width(6)
                cr.stroke()
            cr.restore()


def explain(desc):
    w, h = int(desc["size"][0]), int(desc["size"][1])
    page = int(desc["page"])
    surf, cr = canvas(w, h)
    rrect_path(cr, 6, 6, w - 12, h - 12, 30)
    cr.set_source(vgrad(0, h, [(0, "#0f5662e6"), (1, "#073039e6")]))
    cr.fill_preserve()
    set_src(cr, "teal_light")
    cr.set_line_width(4)
    cr.stroke()
    s = 0.9
    cw = blocks.CELL_W * s
    if page == 2:
        s = 0.66
        cw = blocks.CELL_W * s
    if page == 1:
        grid = ["13240", "10043", "21123", "34412", "02311"]
        x0 = (w - 5 * cw) / 2
        y0 = (h - 5 * cw - 9) / 2
        _board(cr, x0, y0, grid, s, highlight={(1, 1), (1, 2)})
        hand = tap_hand({"size": [150, 176], "taps": 1})
        cr.set_source_surface(hand, x0 + 1.5 * cw - 63, y0 + 1.5 * cw - 40)
        cr.paint()
    elif page == 2:
        rows = [("00", "20", "2 x 2 x 5"), ("00000", "125", "5 x 5 x 5")]
        y = 120
        for cells, pts, formula in rows:
            _board(cr, 40, y, [cells], s)
            text(cr, "+" + pts, w - 50, y + cw / 2 - 8, 62, "gold", family="Open Sans", align="right",
                 outline="#3a2a00", outline_w=4)
            text(cr, formula, w - 50, y + cw + 30, 28, "#bfe9ec", family="Open Sans", align="right")
            y += cw + 160
    elif page == 3:
        grid = [".....", ".....", "..1..", "3.14.", "20142"]
        x0 = (w - 5 * cw) / 2
        _board(cr, x0, 120, grid, s)
        b = banner({"size": [420, 130], "text": "BONUS +2000", "color": "gold_dark", "stars": True})
        cr.set_source_surface(b, (w - 420) / 2, 10)
        cr.paint()
    else:
        raise BuildError("no rule picture for page %d" % page)
    return surf


PAINTERS = {
    "scene": lambda d: scenes.scene(d),
    "title": lambda d: scenes.title_logo(d),
    "blocks": lambda d: blocks.sheet(int(d["room"]), int(d["time"])),
    "block": lambda d: blocks.single(int(d["index"])),
    "explain": explain,
}


def load_descriptions(src):
    out = {}
    for path in sorted(glob.glob(os.path.join(src, "pictures", "*.json"))):
        with open(path, encoding="utf-8") as f:
            try:
                data = json.load(f)
            except json.JSONDecodeError as e:
                raise BuildError("%s:%d: %s" % (path, e.lineno, e.msg)) from None
        for name, desc in data.items():
            if name.startswith("_"):
                continue
            if desc.get("painter") not in PAINTERS:
                raise BuildError("%s: %s names unknown painter %r" % (path, name, desc.get("painter")))
            out[name] = desc
    return out


def jobs(ctx):
    res = []
    for output, desc in sorted(load_descriptions(ctx.src).items()):
        key = hashlib.sha256(json.dumps(desc, sort_keys=True).encode()).hexdigest()[:16]

        def build(out_path, ctx, output=output):
            d = load_descriptions(ctx.src)[output]
            surf = PAINTERS[d["painter"]](d)
            if output.endswith(".jpg"):
                save_jpg(surf, out_path, ctx.ffmpeg, d.get("quality", 3))
            else:
                save_png(surf, out_path)
        job = Job(output=output, inputs=[], build=build, version=key)
        job.cost = 5 if output.endswith(".jpg") else 1
        res.append(job)
    return res
