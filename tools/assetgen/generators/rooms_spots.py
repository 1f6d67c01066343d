"""The spot table (assets/rooms/spots.tsv) into the resources, where the game reads it.

Every rectangle of the game is one row there; the game, the room pictures, the contact
sheet and the content check all read that one file.
"""
import os

from assetgen import BuildError, Job

COLUMNS = ["view", "spot", "x1", "y1", "x2", "y2"]


def read_spots(path):
    """[(line, view, spot, (x1, y1, x2, y2))] of a spots file; BuildError on a bad row."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if n == 1:
                if line.split("\t") != COLUMNS:
                    raise BuildError("%s:1: header must be %s" % (path, "\t".join(COLUMNS)))
                continue
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 6:
                raise BuildError("%s:%d: needs six columns" % (path, n))
            try:
                box = tuple(float(c) for c in cols[2:])
            except ValueError:
                raise BuildError("%s:%d: corners are not numbers" % (path, n)) from None
            rows.append((n, cols[0], cols[1], box))
    return rows


def spots_by_view(src):
    """{view: {spot: (x1, y1, x2, y2)}} of the assets folder's spot table."""
    out = {}
    for _, view, spot, box in read_spots(os.path.join(src, "rooms", "spots.tsv")):
        out.setdefault(view, {})[spot] = box
    return out


def jobs(ctx):
    src = ctx.path("rooms", "spots.tsv")

    def build(out_path, ctx):
        read_spots(src)
        with open(src, "rb") as f, open(out_path, "wb") as o:
            o.write(f.read())
    return [Job(output="res/spots.tsv", inputs=[src], build=build)]
