"""The three story videos in res/: the opening, the ride up and the ending."""
import functools
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_synth as synth  # noqa: E402
import video_draw as vd  # noqa: E402
from sound_job import Job  # noqa: E402

VERSION = "1"
RECIPES = os.path.join("video", "videos.json")


def scene_opening(cr, w, h, t, dur):
    k = vd.smooth(t / 8.0)
    p = vd.palette_between(1, 0, k)
    horizon = h * 0.42
    vd.sky(cr, w, horizon, p, night=0.5 * (1 - k), t=t)
    sy = horizon + 40 - (horizon * 0.55) * vd.smooth(t / 10.0)
    vd.sun(cr, w * 0.62, sy, 46, p["sun"])
    vd.sea(cr, w, horizon, h * 0.62, p, t)
    # The boat that brought the player sails off towards the horizon.
    b = vd.smooth(t / dur)
    vd.boat(cr, w * (0.42 + 0.2 * b), h * (0.58 - 0.15 * b), 60 * (1 - 0.8 * b), p)
    vd.shore(cr, w, h * 0.62, h * 0.38, p, t)
    vd.house(cr, w * 0.62, h * 0.7, 200, 120, p)
    vd.flock(cr, w, h, t, p["ink"], n=4, y=0.22, speed=35, size=14)
    vd.palm(cr, w * 0.12, h * 0.98, h * 0.42, p, t, lean=0.12)
    vd.palm(cr, w * 0.93, h * 0.95, h * 0.33, p, t + 1.0, lean=-0.18, scale=0.8)
    vd.fade(cr, w, h, 1 - vd.smooth(t / 1.5))
    vd.fade(cr, w, h, vd.smooth((t - (dur - 1.0)) / 1.0))


def scene_ride_up(cr, w, h, t, dur):
    p = vd.PALETTES[0]
    rise = vd.smooth((t - 0.5) / (dur - 2.0))
    horizon = h * (0.15 + 0.45 * rise)
    vd.sky(cr, w, horizon, p)
    vd.sun(cr, w * 0.75, horizon - h * 0.3, 30, p["sun"])
    vd.sea(cr, w, horizon, h, p, t)
    vd.hill(cr, w, h, rise * 900, p)
    vd.flock(cr, w, h, t, p["ink"], n=3, y=0.3, speed=25, size=10)
    # The upper station slides down over the window at the end.
    arrive = vd.smooth((t - (dur - 2.0)) / 1.2)
    if arrive > 0:
        cr.set_source_rgb(0.35, 0.30, 0.28)
        cr.rectangle(0, 0, w, h * arrive)
        cr.fill()
    # Cabin window frame.
    cr.set_source_rgb(0.18, 0.2, 0.24)
    cr.set_fill_rule(1)  # even-odd: frame with a rounded hole
    cr.rectangle(0, 0, w, h)
    r, m = 60, 55
    cr.new_sub_path()
    cr.arc(w - m - r, m + r, r, -math.pi / 2, 0)
    cr.arc(w - m - r, h - m - r, r, 0, math.pi / 2)
    cr.arc(m + r, h - m - r, r, math.pi / 2, math.pi)
    cr.arc(m + r, m + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()
    cr.fill()
    cr.set_source_rgba(1, 1, 1, 0.08)
    cr.move_to(m + 40, h - m)
    cr.line_to(m + 200, m)
    cr.line_to(m + 260, m)
    cr.line_to(m + 100, h - m)
    cr.fill()
    vd.fade(cr, w, h, 1 - vd.smooth(t / 0.6))
    vd.fade(cr, w, h, vd.smooth((t - (dur - 0.6)) / 0.6))


def scene_ending(cr, w, h, t, dur):
    p = vd.PALETTES[1]
    horizon = h * 0.45
    if t < 5.5:
        # Shot 1: the gate opens onto the evening.
        vd.sky(cr, w, horizon, p)
        vd.sun(cr, w * 0.5, horizon - 30, 60, p["sun"])
        vd.sea(cr, w, horizon, h * 0.6, p, t)
        vd.shore(cr, w, h * 0.6, h * 0.4, p, t)
        cr.set_source_rgb(*vd.mix(p["wall"], (0, 0, 0), 0.4))
        cr.rectangle(0, h * 0.3, w * 0.12, h * 0.55)
        cr.rectangle(w * 0.88, h * 0.3, w * 0.12, h * 0.55)
        cr.fill()
        vd.gate(cr, w / 2, h * 0.85, w * 0.76, h * 0.5, p, vd.smooth((t - 0.8) / 2.5))
    if t > 4.5:
        cr.push_group()
        # Shot 2: sunset on the beach, the rescue boat coming in.
        sk = vd.smooth((t - 4.5) / (dur - 4.5))
        vd.sky(cr, w, horizon, p)
        vd.sun(cr, w * 0.45, horizon - 80 + 100 * sk, 70, p["sun"])
        vd.sea(cr, w, horizon, h * 0.66, p, t)
        b = vd.smooth((t - 5.0) / 9.0)
        vd.boat(cr, w * (0.7 - 0.2 * b), horizon + 15 + h * 0.16 * b, 18 + 90 * b, p, sail=(1.0, 0.95, 0.9))
        vd.shore(cr, w, h * 0.66, h * 0.34, p, t)
        vd.flock(cr, w, h, t, p["ink"], n=5, y=0.2, speed=30, size=16)
        vd.palm(cr, w * 0.85, h * 0.99, h * 0.45, p, t, lean=-0.15)
        # The player, a small figure waiting on the sand.
        cr.set_source_rgb(*p["ink"])
        cr.arc(w * 0.3, h * 0.78, 14, 0, 2 * math.pi)
        cr.fill()
        cr.rectangle(w * 0.3 - 12, h * 0.78 + 14, 24, 60)
        cr.fill()
        cr.pop_group_to_source()
        cr.paint_with_alpha(vd.smooth((t - 4.5) / 1.0))
    vd.fade(cr, w, h, 1 - vd.smooth(t / 1.0))
    vd.fade(cr, w, h, vd.smooth((t - (dur - 1.5)) / 1.5))


SCENES = {"opening": scene_opening, "ride_up": scene_ride_up, "ending": scene_ending}


def recipes(src):
    return synth.load_json(os.path.join(src, RECIPES))["videos"]


def _frame(scene, dur, cr, w, h, t):
    SCENES[scene](cr, w, h, t, dur)


def build_video(name, out_path, ctx):
    r = recipes(ctx.src)[name]
    dur = float(r["duration"])
    audio = vd.soundtrack(name, r["soundtrack"], dur)
    vd.encode(out_path, tuple(r["size"]), int(r["fps"]), dur,
              functools.partial(_frame, r["scene"], dur), audio, ctx)


def jobs(ctx):
    here = os.path.dirname(os.path.abspath(__file__))
    deps = [os.path.join(ctx.src, RECIPES)] + [os.path.join(here, f) for f in
                                               ("video_draw.py", "sound_synth.py", "sound_job.py")]
    out = []
    for name, r in sorted(recipes(ctx.src).items()):
        if r["scene"] not in SCENES:
            raise synth.RecipeError("%s: unknown scene %r" % (name, r["scene"]))
        j = Job(output="res/" + name, inputs=deps, build=functools.partial(build_video, name),
                version=VERSION)
        j.cost = 50
        out.append(j)
    return out
