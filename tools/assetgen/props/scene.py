"""Turns a view file of assets/rooms/ into its pictures and parts.

Coordinates in a view file are in the frame the game's spots use: for a main
view the ruler's (x right, y up, origin 350 units above the picture's lower
edge), for a close-up the 750 x 750 square with its origin at the lower left.
"""
import glob
import json
import os

import cairo
import numpy as np

from draw.core import add_grain, canvas
from props.beach_close import PROPS as BEACH_CLOSE_PROPS
from props.resort_close import PROPS as RESORT_CLOSE_PROPS
from props.room import BACKDROPS, PROPS, Box

PROPS = {**PROPS, **BEACH_CLOSE_PROPS, **RESORT_CLOSE_PROPS}

FRAMES = {
    # size, cairo row of the frame's y = 0
    "main": ((750, 1622), 1622 - 350),
    "detail": ((750, 750), 750),
    # parts that turn (clock hands): no larger than they must be, so a turned one stays on screen
    "hand": ((500, 500), 500),
}


class SceneError(ValueError):
    pass


def load_views(src):
    spot_table(src)
    views = {}
    for path in sorted(glob.glob(os.path.join(src, "rooms", "*.json"))):
        with open(path, encoding="utf-8") as f:
            try:
                views[os.path.basename(path)[:-5]] = (path, json.load(f))
            except json.JSONDecodeError as e:
                raise SceneError("%s:%d: %s" % (path, e.lineno, e.msg)) from None
    return views


def frame_of(view):
    f = view.get("frame", "main")
    if f not in FRAMES:
        raise SceneError("unknown frame %r" % f)
    return FRAMES[f]


_SPOTS = {}


def spot_table(src):
    """{view: {spot: corners}} of assets/rooms/spots.tsv, the one copy of every rectangle."""
    if src not in _SPOTS:
        from rooms_spots import spots_by_view
        _SPOTS[src] = spots_by_view(src)
    return _SPOTS[src]


def box_of(at, oy):
    if isinstance(at, str):
        # "spot:VIEW/NAME": the rectangle of that spot, so a drawn object and its spot agree.
        if not at.startswith("spot:") or "/" not in at:
            raise SceneError("bad box %r" % at)
        view, name = at[5:].split("/", 1)
        if not _SPOTS:
            raise SceneError("no spot table loaded for %r" % at)
        table = next(iter(_SPOTS.values()))
        if name not in table.get(view, {}):
            raise SceneError("%s: no such spot in spots.tsv" % at)
        at = table[view][name]
    x1, y1, x2, y2 = at
    if x2 <= x1 or y2 <= y1:
        raise SceneError("empty box %r" % (at,))
    return Box(x1, oy - y2, x2 - x1, y2 - y1)


def _flags(v):
    return [] if v is None else [v] if isinstance(v, str) else v


def _applies(item, state):
    """"if": every flag named is set; "unless": none is (a name or a list of names)."""
    if not all(state.get(f) for f in _flags(item.get("if"))):
        return False
    return not any(state.get(f) for f in _flags(item.get("unless")))


def draw_props(cr, items, state, oy):
    for item in items:
        if not _applies(item, state):
            continue
        fn = PROPS.get(item.get("prop"))
        if fn is None:
            raise SceneError("unknown prop %r" % item.get("prop"))
        cr.save()
        fn(cr, box_of(item["at"], oy), item)
        cr.restore()


def render_picture(view, state, entry=None):
    """The opaque picture of a view in a state (dict of flags); a picture entry
    may bring its own backdrop and props (close-ups sharing one view file)."""
    entry = entry or {}
    (w, h), oy = frame_of(view)
    surf, cr = canvas(w, h)
    bd = entry.get("backdrop", view.get("backdrop"))
    if bd:
        fn = BACKDROPS.get(bd.get("kind"))
        if fn is None:
            raise SceneError("unknown backdrop %r" % bd.get("kind"))
        cr.save()
        fn(cr, w, h, oy, bd)
        cr.restore()
    else:
        cr.set_source_rgb(1, 1, 1)
        cr.paint()
    draw_props(cr, view.get("props", []) + entry.get("props", []), state, oy)
    add_grain(surf, view.get("seed", 1), 2.5)
    return surf


# A patch covers only the pixels its state changes, widened by PATCH_MARGIN and fading
# out over PATCH_FEATHER more: a hard rectangle of a lossless redraw shows as a seam and
# a change of grain over the compressed picture once the game scales the part up.
PATCH_MARGIN = 2
PATCH_FEATHER = 16


def _grow(mask):
    """One pixel wider in all eight directions."""
    out = mask.copy()
    out[1:, :] |= mask[:-1, :]
    out[:-1, :] |= mask[1:, :]
    grown = out.copy()
    grown[:, 1:] |= out[:, :-1]
    grown[:, :-1] |= out[:, 1:]
    return grown


def _patch_coverage(changed, boxes):
    """0..1 for each pixel: 1 on and near a changed pixel, a ramp beyond, 0 outside the boxes."""
    inside = np.zeros_like(changed)
    for b in boxes:
        inside[max(0, int(b.y)):int(b.y + b.h), max(0, int(b.x)):int(b.x + b.w)] = True
    grown = changed & inside
    for _ in range(PATCH_MARGIN):
        grown = _grow(grown)
    cover = grown.astype(np.float32)
    for _ in range(PATCH_FEATHER - 1):
        grown = _grow(grown)
        cover += grown
    cover /= PATCH_FEATHER
    return cover * inside


def _pixels(surf):
    surf.flush()
    w, h = surf.get_width(), surf.get_height()
    return np.ndarray((h, surf.get_stride() // 4, 4), dtype=np.uint8, buffer=surf.get_data())[:, :w]


def render_part(view, part):
    """A transparent part: its own props over nothing, or a patch of the picture
    redrawn in another state, cut to what that state changes inside a region."""
    (w, h), oy = frame_of(view)
    surf, cr = canvas(w, h)
    if "patch" in part:
        changed_pic = _pixels(render_picture(view, part.get("state", {})))
        plain = _pixels(render_picture(view, {}))
        # Both carry the same grain, so unchanged pixels are equal to the bit.
        changed = np.any(changed_pic != plain, axis=2)
        cover = _patch_coverage(changed, [box_of(at, oy) for at in part["patch"]])
        # Premultiplied pixels: scaling every channel by the coverage keeps them valid.
        _pixels(surf)[:] = np.rint(changed_pic.astype(np.float32) * cover[:, :, None]).astype(np.uint8)
        surf.mark_dirty()
    draw_props(cr, part.get("props", []), part.get("state", {}), oy)
    return surf


def outputs(src):
    """Every output of the room files: name -> (view, kind, entry)."""
    out = {}
    for vname, (path, view) in load_views(src).items():
        for kind in ("pictures", "parts"):
            for name, entry in view.get(kind, {}).items():
                if name in out:
                    raise SceneError("%s: %s is also made by view %s" % (path, name, out[name][0]))
                out[name] = (vname, kind, entry)
    return out


def render_output(src, name):
    views = load_views(src)
    vname, kind, entry = outputs(src)[name]
    view = views[vname][1]
    if kind == "pictures":
        return render_picture(view, entry.get("state", {}), entry)
    return render_part(view, entry)


def composite(view, entry, parts_by_name):
    """A picture with the parts it lists under "show", as the game would draw it."""
    surf = render_picture(view, entry.get("state", {}), entry)
    cr = cairo.Context(surf)
    for pn in entry.get("show", []):
        cr.set_source_surface(render_part(view, parts_by_name[pn]), 0, 0)
        cr.paint()
    return surf
