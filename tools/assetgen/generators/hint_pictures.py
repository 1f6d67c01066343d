"""Hint pictures: a square cut of a room picture (with the parts it should show) and,
where the hint points at something, a ring laid over it as a separate picture.

Recipes are in assets/rooms/hints*.json: name -> {"from": a room picture output,
"show": [parts laid over it], "crop": [x1, y1, x2, y2] and "rings": [[x1, y1, x2, y2]]
in that picture's own frame (the ruler frame of a main view, the square of a close-up)}.
The outputs are hint_Img/<name>.jpg and, with rings, hint_Img/<name>_ring.png.
"""
import glob
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
for _p in (TOOL, HERE):
    if _p not in sys.path:
        sys.path.insert(0, _p)

import cairo  # noqa: E402

from assetgen import BuildError, Job  # noqa: E402
from draw.core import canvas, save_jpg, save_png  # noqa: E402
from props import scene  # noqa: E402

SIZE = 750
PROP_SOURCES = sorted(glob.glob(os.path.join(TOOL, "props", "*.py")))


def load(src):
    recipes = {}
    for path in sorted(glob.glob(os.path.join(src, "rooms", "hints*.json"))):
        with open(path, encoding="utf-8") as f:
            try:
                data = json.load(f)
            except json.JSONDecodeError as e:
                raise BuildError("%s:%d: %s" % (path, e.lineno, e.msg)) from None
        for name, r in data.items():
            if name.startswith("_"):
                continue
            if name in recipes:
                raise BuildError("%s: hint picture %s is also made by %s" % (path, name, recipes[name][0]))
            recipes[name] = (path, r)
    return recipes


def _cut(src, r):
    """(x, y, side) of the square cut in cairo pixels of the source picture."""
    outs = scene.outputs(src)
    if r["from"] not in outs:
        raise BuildError("no room picture %s" % r["from"])
    vname, _, _ = outs[r["from"]]
    view = scene.load_views(src)[vname][1]
    (_, _), oy = scene.frame_of(view)
    x1, y1, x2, y2 = r.get("crop", [0, 0, 750, 750])
    side = max(x2 - x1, y2 - y1)
    cx, cy = (x1 + x2) / 2.0, oy - (y1 + y2) / 2.0
    return view, oy, cx - side / 2.0, cy - side / 2.0, side


def picture(src, r):
    view, oy, x, y, side = _cut(src, r)
    outs = scene.outputs(src)
    entry = dict(outs[r["from"]][2])
    entry["show"] = r.get("show", [])
    parts = {n: e for n, (v, k, e) in outs.items() if k == "parts"}
    full = scene.composite(view, entry, parts)
    surf, cr = canvas(SIZE, SIZE)
    cr.scale(SIZE / side, SIZE / side)
    cr.set_source_surface(full, -x, -y)
    cr.paint()
    return surf


def rings(src, r):
    view, oy, x, y, side = _cut(src, r)
    surf, cr = canvas(SIZE, SIZE)
    k = SIZE / side
    for x1, y1, x2, y2 in r["rings"]:
        cx, cy = ((x1 + x2) / 2.0 - x) * k, (oy - (y1 + y2) / 2.0 - y) * k
        rx, ry = (x2 - x1) / 2.0 * k + 18, (y2 - y1) / 2.0 * k + 18
        cr.save()
        cr.translate(cx, cy)
        cr.scale(rx, ry)
        cr.arc(0, 0, 1, 0, 6.2832)
        cr.restore()
        cr.set_source_rgba(1, 0.25, 0.2, 0.95)
        cr.set_line_width(12)
        cr.stroke()
    return surf


def jobs(ctx):
    recipes = load(ctx.src)
    room_files = sorted(glob.glob(os.path.join(ctx.src, "rooms", "*.json")))
    inputs = room_files + [ctx.path("rooms", "spots.tsv"), ctx.path("items", "items.json")] + PROP_SOURCES
    res = []
    for name, (path, r) in sorted(recipes.items()):
        key = hashlib.sha256(json.dumps(r, sort_keys=True).encode()).hexdigest()[:16]

        def build_pic(out_path, ctx, name=name):
            save_jpg(picture(ctx.src, load(ctx.src)[name][1]), out_path, ctx.ffmpeg, 3)
        res.append(Job(output="hint_Img/%s.jpg" % name, inputs=inputs, build=build_pic, version=key))
        if r.get("rings"):
            def build_ring(out_path, ctx, name=name):
                save_png(rings(ctx.src, load(ctx.src)[name][1]), out_path)
            res.append(Job(output="hint_Img/%s_ring.png" % name, inputs=inputs, build=build_ring, version=key))
    return res
