"""The bonus walk's views and close-ups in the evening and at night.

Each picture is the daytime picture of the same place, drawn by the room generator and
re-lit here: an evening grade with a low warm sun, or a night grade with a moon, stars
over the open sky and warm lamp light indoors. Outputs: room/main_<t>/<t>_<view>.jpg and
room/d_<t>/<t>_<detail>.jpg for t = 1, 2. A close-up whose daytime picture is not drawn
yet is left out (the game lists it as missing).
"""
import glob
import hashlib
import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
for _p in (TOOL, HERE):
    if _p not in sys.path:
        sys.path.insert(0, _p)

from assetgen import BuildError, Job  # noqa: E402
from draw.core import save_jpg  # noqa: E402
from props import scene  # noqa: E402

PROP_SOURCES = sorted(glob.glob(os.path.join(TOOL, "props", "*.py")))

# The bonus walk's main views (view 13 always with its door open) and close-ups.
MAIN_VIEWS = ["00", "01", "02", "03", "10", "11", "12", "13-1", "23", "30"]
DETAILS = ["00beach", "00birds", "00boxOutWater", "00grassOutwater", "01station", "02bar",
           "02barCounter", "03deck", "10chairs", "23table", "30gate"]

# time -> sky colours at the horizon and the top, ground tint, tint strength, overall light
GRADES = {
    1: {"sky": (1.00, 0.60, 0.36), "sky_top": (0.45, 0.32, 0.62), "ground": (0.95, 0.68, 0.48), "mix": 0.7,
        "light": 0.88},
    2: {"sky": (0.12, 0.18, 0.40), "sky_top": (0.02, 0.03, 0.12), "ground": (0.16, 0.20, 0.36), "mix": 0.85,
        "light": 0.55},
}


def _pixels(surf):
    surf.flush()
    h, w = surf.get_height(), surf.get_width()
    return np.ndarray((h, surf.get_stride() // 4, 4), dtype=np.uint8, buffer=surf.get_data())[:, :w, :]


def _glow(img, cx, cy, radius, color, strength):
    h, w, _ = img.shape
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2) / radius
    g = np.clip(1.0 - d, 0, 1) ** 2 * strength
    img += g[:, :, None] * np.array(color, dtype=np.float32)[None, None, :] * 255.0


def relight(surf, time_of_day, indoor, seed):
    """Re-lights an opaque cairo picture in place (BGRA bytes)."""
    px = _pixels(surf)
    bgr = px[:, :, :3].astype(np.float32)
    rgb = bgr[:, :, ::-1].copy()
    h, w, _ = rgb.shape
    g = GRADES[time_of_day]
    lum = (0.299 * rgb[:, :, 0] + 0.587 * rgb[:, :, 1] + 0.114 * rgb[:, :, 2])[:, :, None]
    # Sky: blue-dominant light pixels in the upper part of an outdoor picture.
    upper = (np.arange(h, dtype=np.float32) / h < 0.55)[:, None]
    skyish = (rgb[:, :, 2] > rgb[:, :, 0] + 20) & (lum[:, :, 0] > 60) & upper & (not indoor)
    # The sun's disc and its glare are white, not blue: count them as sky too.
    glare = (lum[:, :, 0] > 215) & upper & (not indoor)
    tint_sky = np.array(g["sky"], dtype=np.float32) * 255.0
    tint_ground = np.array(g["ground"], dtype=np.float32) * 255.0
    graded = rgb * g["light"]
    toned = lum / 255.0 * tint_ground
    graded = graded * (1 - g["mix"]) + toned * g["mix"]
    # The sky becomes a gradient of the hour, darker towards the top, keeping its clouds.
    fy = (np.arange(h, dtype=np.float32) / (0.55 * h))[:, None, None]
    top = np.array(g["sky_top"], dtype=np.float32)[None, None, :] * 255.0
    sky_grad = top * (1 - fy) + tint_sky * fy
    sky_toned = sky_grad * (0.55 + 0.45 * (lum / 255.0))
    sky = skyish | glare
    graded = np.where(sky[:, :, None], rgb * (1 - g["mix"]) * g["light"] + sky_toned * g["mix"], graded)

    rng = np.random.default_rng(seed)
    if time_of_day == 1 and not indoor:
        _glow(graded, 0.78 * w, 0.36 * h, 0.55 * w, (1.0, 0.55, 0.2), 0.45)
    if time_of_day == 2:
        if indoor:
            # Lamps: warm pools of light on the ceiling and the floor.
            _glow(graded, 0.5 * w, 0.12 * h, 0.45 * w, (1.0, 0.78, 0.45), 0.55)
            _glow(graded, 0.5 * w, 0.78 * h, 0.6 * w, (1.0, 0.7, 0.4), 0.18)
        else:
            ys, xs = np.nonzero(skyish)
            if len(ys):
                pick = rng.choice(len(ys), size=min(260, len(ys)), replace=False)
                for i in pick:
                    y, x = ys[i], xs[i]
                    b = 120 + rng.random() * 135
                    graded[y, x, :] = b
                    if rng.random() < 0.2 and 0 < y < h - 1 and 0 < x < w - 1:
                        graded[y - 1:y + 2, x, :] = np.maximum(graded[y - 1:y + 2, x, :], b * 0.6)
                        graded[y, x - 1:x + 2, :] = np.maximum(graded[y, x - 1:x + 2, :], b * 0.6)
                # The moon, with its halo.
                cy = int(np.percentile(ys, 20))
                cx = int(0.25 * w)
                _glow(graded, cx, cy, 0.22 * w, (0.7, 0.78, 1.0), 0.35)
                yy, xx = np.ogrid[0:h, 0:w]
                disc = (xx - cx) ** 2 + (yy - cy) ** 2 <= (0.045 * w) ** 2
                graded[disc] = (248, 244, 222)
    out = np.clip(graded, 0, 255)
    px[:, :, :3] = out[:, :, ::-1].astype(np.uint8)
    surf.mark_dirty()


def _source_name(outs, base):
    """The daytime output of the room files for a bare picture name."""
    for name in outs:
        if name.endswith("/" + base + ".jpg") and "/main_" not in name and "/d_" not in name:
            return name
    return None


def jobs(ctx):
    try:
        outs = scene.outputs(ctx.src)
        views = scene.load_views(ctx.src)
    except scene.SceneError as e:
        raise BuildError(str(e)) from None
    res = []
    for kind, names in (("main", MAIN_VIEWS), ("d", DETAILS)):
        for base in names:
            src_name = _source_name(outs, base)
            if src_name is None:
                continue
            vname = outs[src_name][0]
            path, view = views[vname]
            backdrop = view.get("backdrop") or {}
            indoor = not (isinstance(backdrop, dict) and backdrop.get("kind") == "beach")
            for t in (1, 2):
                out = "room/%s_%d/%d_%s.jpg" % (kind, t, t, base)
                key = hashlib.sha256(json.dumps([view, src_name, t, GRADES[t]], sort_keys=True).encode()).hexdigest()[:16]

                def build(out_path, ctx, src_name=src_name, t=t, indoor=indoor, base=base):
                    try:
                        surf = scene.render_output(ctx.src, src_name)
                    except scene.SceneError as e:
                        raise BuildError("%s: %s" % (src_name, e)) from None
                    seed = int(hashlib.sha256(base.encode()).hexdigest()[:8], 16)
                    relight(surf, t, indoor, seed)
                    save_jpg(surf, out_path, ctx.ffmpeg, 3)
                job = Job(output=out, inputs=[path] + PROP_SOURCES, build=build, version=key)
                job.cost = 4
                res.append(job)
    return res
