"""Landscape movies for the movie server: Resources/server/movies/<t>_<movie>.mp4,
one per movie and time of day, painted like the resort at that time."""
import functools
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_synth as synth  # noqa: E402
import video_draw as vd  # noqa: E402
from sound_job import Job  # noqa: E402

VERSION = "1"
RECIPES = os.path.join("video", "movies.json")
FOLDER = "server/movies"


def _outdoor(cr, w, h, t, p, night, horizon=0.45, pan=0.0):
    hz = h * horizon
    vd.sky(cr, w, hz, p, night=night, t=t)
    sx = (w * 0.65 - pan) % (w * 1.6)
    vd.sun(cr, sx, h * (0.1 + 0.3 * p["sun_y"]), h * 0.06, p["sun"])
    vd.sea(cr, w, hz, h * 0.7, p, t, shift=pan)
    vd.shore(cr, w, h * 0.7, h * 0.3, p, t)


def paint_beach(cr, w, h, t, p, night, m, dur):
    pan = float(m.get("pan", 0.0)) * t * 40
    _outdoor(cr, w, h, t, p, night, pan=pan)
    for i in range(4):
        x = (w * (0.15 + 0.35 * i) - pan * 1.5) % (w * 1.4) - w * 0.2
        vd.palm(cr, x, h * 1.02, h * 0.6, p, t + i, lean=0.12 if i % 2 else -0.12, scale=0.6)
    vd.flock(cr, w, h, t, p["ink"], n=3, y=0.2, speed=20, size=8)


def paint_birds(cr, w, h, t, p, night, m, dur):
    _outdoor(cr, w, h, t, p, night, horizon=0.6)
    vd.flock(cr, w, h, t, p["ink"], n=8, y=0.3, speed=45, size=16, seed=7)


def paint_ripples(cr, w, h, t, p, night, m, dur):
    vd.vgrad(cr, 0, 0, w, h, p["sea_far"], p["sea_near"])
    rng = np.random.default_rng(11)
    for i in range(9):
        x, y, ph = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0, 3)
        age = (t + ph) % 3.0
        cr.set_source_rgba(*p["foam"], max(0.0, 0.6 * (1 - age / 3.0)))
        cr.set_line_width(2)
        cr.save()
        cr.translate(x, y)
        cr.scale(1.0, 0.45)
        cr.arc(0, 0, 10 + age * 40, 0, 2 * math.pi)
        cr.restore()
        cr.stroke()


def paint_grass(cr, w, h, t, p, night, m, dur):
    _outdoor(cr, w, h, t, p, night)
    cr.set_source_rgb(*p["leaf"])
    cr.set_line_width(3)
    for i in range(70):
        x = w * i / 69
        sway = 10 * math.sin(t * 1.5 + i * 0.4)
        cr.move_to(x, h)
        cr.curve_to(x, h * 0.85, x + sway * 0.5, h * 0.8, x + sway, h * (0.7 + 0.08 * math.sin(i * 2.3)))
        cr.stroke()


def paint_lift(cr, w, h, t, p, night, m, dur):
    speed = float(m.get("speed", 1.0))
    prog = vd.smooth(t / dur)
    k = prog if speed > 0 else 1 - prog
    horizon = h * (0.2 + 0.4 * k)
    vd.sky(cr, w, horizon, p, night=night, t=t)
    vd.sun(cr, w * 0.8, horizon - h * 0.25, h * 0.05, p["sun"])
    vd.sea(cr, w, horizon, h, p, t)
    vd.hill(cr, w, h, k * 500 * abs(speed) + t * 30 * speed, p)
    cr.set_source_rgb(*p["ink"])
    cr.set_line_width(3)
    cr.move_to(0, h * 0.15)
    cr.line_to(w, h * 0.05)
    cr.stroke()


def _room(cr, w, h, t, p, night, win):
    x0, y0, x1, y1 = win
    _outdoor(cr, w, h, t, p, night)
    wall = vd.mix(p["wall"], (0.1, 0.08, 0.1), 0.3 + 0.4 * night)
    cr.set_source_rgb(*wall)
    cr.set_fill_rule(1)
    cr.rectangle(0, 0, w, h)
    cr.rectangle(x0, y0, x1 - x0, y1 - y0)
    cr.fill()
    cr.set_fill_rule(0)
    cr.set_source_rgb(*p["trunk"])
    cr.set_line_width(8)
    cr.rectangle(x0, y0, x1 - x0, y1 - y0)
    cr.move_to((x0 + x1) / 2, y0)
    cr.line_to((x0 + x1) / 2, y1)
    cr.stroke()


def paint_window(cr, w, h, t, p, night, m, dur):
    _room(cr, w, h, t, p, night, (w * 0.1, h * 0.1, w * 0.9, h * 0.8))
    cr.set_source_rgba(0.9, 0.9, 0.95, 0.5)
    sway = 10 * math.sin(t * 0.8)
    cr.rectangle(w * 0.02, h * 0.05, w * 0.12 + sway, h * 0.85)
    cr.rectangle(w * 0.86 - sway, h * 0.05, w * 0.12 + sway, h * 0.85)
    cr.fill()


def paint_room(cr, w, h, t, p, night, m, dur):
    _room(cr, w, h, t, p, night, (w * 0.55, h * 0.12, w * 0.92, h * 0.62))
    cr.set_source_rgb(*p["trunk"])
    cr.rectangle(w * 0.08, h * 0.7, w * 0.45, h * 0.06)
    cr.rectangle(w * 0.1, h * 0.76, w * 0.03, h * 0.24)
    cr.rectangle(w * 0.48, h * 0.76, w * 0.03, h * 0.24)
    cr.fill()
    lamp = 0.4 + 0.6 * night
    g = vd.cairo.RadialGradient(w * 0.25, h * 0.35, 4, w * 0.25, h * 0.35, h * 0.3)
    g.add_color_stop_rgba(0, 1, 0.85, 0.5, 0.5 * lamp)
    g.add_color_stop_rgba(1, 1, 0.85, 0.5, 0)
    cr.set_source(g)
    cr.arc(w * 0.25, h * 0.35, h * 0.3, 0, 2 * math.pi)
    cr.fill()


def paint_bar(cr, w, h, t, p, night, m, dur):
    pan = float(m.get("pan", 0.0)) * 25 * math.sin(t / dur * math.pi * 2)
    wall = vd.mix((0.55, 0.35, 0.25), (0.1, 0.06, 0.05), 0.5 * night)
    vd.vgrad(cr, 0, 0, w, h, wall, vd.mix(wall, (0, 0, 0), 0.4))
    rng = np.random.default_rng(5)
    for shelf in (0.25, 0.45):
        cr.set_source_rgb(*p["trunk"])
        cr.rectangle(0, h * shelf, w, 6)
        cr.fill()
        for i in range(14):
            x = (i * w / 12 + pan) % (w + 40) - 20
            cr.set_source_rgba(*rng.uniform(0.2, 0.9, 3), 0.9)
            cr.rectangle(x, h * shelf - 40, 16, 40)
            cr.rectangle(x + 5, h * shelf - 52, 6, 12)
            cr.fill()
    for i in range(3):
        x = (w * (0.2 + 0.3 * i) + pan) % w
        g = vd.cairo.RadialGradient(x, h * 0.08, 2, x, h * 0.08, 70)
        fl = 0.8 + 0.2 * math.sin(t * 9 + i * 2)
        g.add_color_stop_rgba(0, 1, 0.85, 0.5, 0.8 * fl)
        g.add_color_stop_rgba(1, 1, 0.85, 0.5, 0)
        cr.set_source(g)
        cr.arc(x, h * 0.08, 70, 0, 2 * math.pi)
        cr.fill()
    cr.set_source_rgb(*vd.mix(p["trunk"], (0, 0, 0), 0.2))
    cr.rectangle(0, h * 0.62, w, h * 0.38)
    cr.fill()


def paint_deck(cr, w, h, t, p, night, m, dur):
    pan = float(m.get("pan", 0.0)) * t * 30
    _outdoor(cr, w, h, t, p, night, horizon=0.4, pan=pan)
    cr.set_source_rgb(*p["trunk"])
    cr.move_to(0, h)
    cr.line_to(w * 0.15, h * 0.62)
    cr.line_to(w * 0.85, h * 0.62)
    cr.line_to(w, h)
    cr.close_path()
    cr.fill()
    cr.set_source_rgb(*vd.mix(p["trunk"], (0, 0, 0), 0.35))
    cr.set_line_width(2)
    for i in range(1, 10):
        k = i / 10
        cr.move_to(w * 0.15 + (w * 0.7) * k, h * 0.62)
        cr.line_to(w * k, h)
        cr.stroke()
    cr.set_line_width(5)
    cr.move_to(w * 0.15, h * 0.62)
    cr.line_to(w * 0.15, h * 0.5)
    cr.line_to(w * 0.85, h * 0.5)
    cr.line_to(w * 0.85, h * 0.62)
    cr.stroke()


PAINTERS = {"beach": paint_beach, "birds": paint_birds, "ripples": paint_ripples, "grass": paint_grass,
            "lift": paint_lift, "bar": paint_bar, "deck": paint_deck, "window": paint_window,
            "room": paint_room}


def _frame(m, tod, dur, cr, w, h, t):
    if m.get("time_change"):
        nxt = (tod + 1) % 3
        k = vd.smooth((t / dur - 0.2) / 0.6)
        p = vd.palette_between(tod, nxt, k)
        night = (1 - k) * (tod == 2) + k * (nxt == 2)
    else:
        p, night = vd.PALETTES[tod], 1.0 if tod == 2 else 0.0
    PAINTERS[m["kind"]](cr, w, h, t, p, night, m, dur)
    vd.fade(cr, w, h, 1 - vd.smooth(t / 0.8))
    vd.fade(cr, w, h, vd.smooth((t - (dur - 0.8)) / 0.8))


def ambience(name, kind, dur):
    if kind in ("bar", "room"):
        layers = [{"kind": "noise", "colour": "pink", "filter": {"type": "lowpass", "freq": 500}, "len": dur,
                   "gain": 0.3, "env": {"attack": 0.8, "hold": dur - 1.6, "decay": 0.8, "shape": "lin"}}]
    elif kind == "lift":
        layers = [{"kind": "tone", "wave": "saw", "freq": 55, "filter": {"type": "lowpass", "freq": 400}, "len": dur,
                   "gain": 0.3, "env": {"attack": 0.8, "hold": dur - 1.6, "decay": 0.8, "shape": "lin"}},
                  {"kind": "noise", "colour": "pink", "filter": {"type": "lowpass", "freq": 900}, "len": dur,
                   "gain": 0.3, "env": {"attack": 0.8, "hold": dur - 1.6, "decay": 0.8, "shape": "lin"}}]
    else:
        layers = [{"kind": "noise", "colour": "pink", "filter": {"type": "lowpass", "freq": 800},
                   "tremolo": {"rate": 0.2, "depth": 0.6}, "len": dur, "gain": 0.5,
                   "env": {"attack": 0.8, "hold": dur - 1.6, "decay": 0.8, "shape": "lin"}}]
    return vd.soundtrack(name, layers, dur, peak=0.5)


def load(src):
    return synth.load_json(os.path.join(src, RECIPES))


def build_movie(name, tod, out_path, ctx):
    cfg = load(ctx.src)
    m = cfg["movies"][name]
    dur = float(cfg["duration"])
    vd.encode(out_path, tuple(cfg["size"]), int(cfg["fps"]), dur,
              functools.partial(_frame, m, tod, dur), ambience("%d_%s" % (tod, name), m["kind"], dur),
              ctx, crf=30, preset="superfast")


def output_folder_accepted():
    """The driver refuses outputs outside the game's search folders unless it
    lists extra output folders; make the movies only where they are accepted."""
    try:
        import assetgen
    except Exception:
        return True  # standalone run
    extra = set(getattr(assetgen, "EXTRA_OUTPUT_FOLDERS", ()))
    try:
        extra |= set(assetgen.search_folders())
    except Exception:
        pass
    return FOLDER in extra


def jobs(ctx):
    if not output_folder_accepted():
        return []
    cfg = load(ctx.src)
    here = os.path.dirname(os.path.abspath(__file__))
    deps = [os.path.join(ctx.src, RECIPES)] + [os.path.join(here, f) for f in
                                               ("video_draw.py", "sound_synth.py", "sound_job.py")]
    out = []
    for name, m in sorted(cfg["movies"].items()):
        if m["kind"] not in PAINTERS:
            raise synth.RecipeError("%s: unknown kind %r" % (name, m["kind"]))
        for tod in cfg["times"]:
            j = Job(output="%s/%d_%s.mp4" % (FOLDER, tod, name), inputs=deps,
                    build=functools.partial(build_movie, name, tod), version=VERSION)
            j.cost = 10
            out.append(j)
    return out
