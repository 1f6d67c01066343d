"""The resort's pictures from assets/rooms/*.json: main views, their parts, the
bonfire frames and the close-ups of the bar.

Run directly with --spots FILE to draw a contact sheet of every main view with
its spots outlined (a check that each spot sits on its object):

    /usr/bin/python3 tools/assetgen/generators/rooms_main.py --spots docs/rooms-spots.png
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

from assetgen import BuildError, Job  # noqa: E402
from draw.core import save_jpg, save_png  # noqa: E402
from props import scene  # noqa: E402

PROP_SOURCES = sorted(glob.glob(os.path.join(TOOL, "props", "*.py")))
# Items laid into close-ups are drawn by the item generator from the item table.
ITEM_SOURCES = [os.path.join(HERE, "items_draw.py")]


def jobs(ctx):
    try:
        outs = scene.outputs(ctx.src)
        views = scene.load_views(ctx.src)
    except scene.SceneError as e:
        raise BuildError(str(e)) from None
    res = []
    for name, (vname, kind, entry) in sorted(outs.items()):
        path, view = views[vname]
        # A view's outputs depend on the whole view (patches redraw it).
        key = hashlib.sha256(json.dumps([view, name], sort_keys=True).encode()).hexdigest()[:16]

        def build(out_path, ctx, name=name):
            try:
                surf = scene.render_output(ctx.src, name)
            except scene.SceneError as e:
                raise BuildError("%s: %s" % (name, e)) from None
            if name.endswith(".jpg"):
                save_jpg(surf, out_path, ctx.ffmpeg, 3)
            else:
                save_png(surf, out_path)
        inputs = [path, ctx.path("rooms", "spots.tsv"), ctx.path("items", "items.json")] + PROP_SOURCES + ITEM_SOURCES
        job = Job(output=name, inputs=inputs, build=build, version=key)
        job.cost = 4 if name.endswith(".jpg") else 2
        res.append(job)
    return res


# ------------------------------------------------------------ spot contact sheet

def spot_view(picture):
    """The spot table's view of a main picture: "room/main/13-0.jpg" -> "13"."""
    return os.path.basename(picture)[:2]


def spot_sheet(src, out, scale=0.34):
    import math

    import cairo

    from draw.core import canvas, set_src, text

    views = scene.load_views(src)
    outs = scene.outputs(src)
    spot_table = scene.spot_table(src)
    parts = {n: e for n, (v, k, e) in outs.items() if k == "parts"}
    cells = []
    for name, (vname, kind, entry) in sorted(outs.items()):
        if kind != "pictures" or not name.startswith("room/main/"):
            continue
        cells.append((os.path.basename(name), views[vname][1], entry))
    # States the plain pictures do not show: a picture with other parts over it.
    for vname in sorted(views):
        view = views[vname][1]
        for var in view.get("sheet", []):
            entry = dict(outs[var["of"]][2])
            entry["show"] = var["show"]
            cells.append((var["title"], view, entry))
    (w, h), oy = scene.FRAMES["main"]
    cw, ch = w * scale, h * scale
    cols = 6
    pad = 14
    rows = int(math.ceil(len(cells) / float(cols)))
    sheet, cr = canvas(int(cols * (cw + pad) + pad), int(rows * (ch + pad + 26) + pad))
    set_src(cr, "#20303a")
    cr.paint()
    for i, (name, view, entry) in enumerate(cells):
        x0 = pad + (i % cols) * (cw + pad)
        y0 = pad + 26 + (i // cols) * (ch + pad + 26)
        pic = scene.composite(view, entry, parts)
        cr.save()
        cr.translate(x0, y0)
        cr.scale(scale, scale)
        cr.set_source_surface(pic, 0, 0)
        cr.paint()
        # rows hidden on the shortest design height (1125 of 1622)
        hidden = (h - 1125) / 2.0
        cr.rectangle(0, 0, w, hidden)
        cr.rectangle(0, h - hidden, w, hidden)
        cr.set_source_rgba(0, 0, 0, 0.45)
        cr.fill()
        for sname, (x1, y1, x2, y2) in sorted(spot_table.get(spot_view(name), {}).items()):
            cr.rectangle(x1 + 3, oy - y2 + 3, x2 - x1 - 6, y2 - y1 - 6)
            cr.set_source_rgba(1, 0.15, 0.35, 0.95)
            cr.set_line_width(6)
            cr.stroke()
            text(cr, sname, (x1 + x2) / 2.0, oy - (y1 + y2) / 2.0, 34, "#ffffff", outline="#b0003a",
                 outline_w=4, max_w=(x2 - x1) - 10)
        cr.restore()
        text(cr, name, x0 + cw / 2, y0 - 14, 20, "#ffffff", max_w=cw)
    sheet.write_to_png(out)


if __name__ == "__main__":
    import argparse
    ap = argparse.ArgumentParser(description="room pictures: debug contact sheet of the spots")
    ap.add_argument("--src", default=os.path.join(os.path.dirname(TOOL), "..", "assets"))
    ap.add_argument("--spots", required=True, help="PNG to write")
    a = ap.parse_args()
    spot_sheet(os.path.abspath(a.src), a.spots)
