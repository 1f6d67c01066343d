"""Scenery painter for the videos and the landscape movies, and the ffmpeg pipe
that turns painted frames plus a synthesised soundtrack into an MP4."""
import math
import os
import subprocess
import sys

import cairo
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_synth as synth  # noqa: E402
from sound_job import ffmpeg_of, tmpdir_of  # noqa: E402

# Times of day: 0 day, 1 evening, 2 night.
PALETTES = [
    {"sky_top": (0.30, 0.62, 0.95), "sky_low": (0.78, 0.91, 1.00), "sea_far": (0.12, 0.48, 0.74),
     "sea_near": (0.20, 0.70, 0.78), "sand": (0.96, 0.88, 0.66), "sand_dark": (0.86, 0.76, 0.55),
     "sun": (1.0, 0.97, 0.80), "sun_y": 0.18, "foam": (1, 1, 1), "leaf": (0.16, 0.50, 0.28),
     "trunk": (0.50, 0.35, 0.22), "wall": (0.97, 0.93, 0.86), "roof": (0.80, 0.35, 0.25),
     "window": (0.45, 0.70, 0.90), "ink": (0.15, 0.15, 0.2)},
    {"sky_top": (0.33, 0.22, 0.50), "sky_low": (1.00, 0.62, 0.36), "sea_far": (0.35, 0.25, 0.45),
     "sea_near": (0.75, 0.45, 0.40), "sand": (0.88, 0.66, 0.50), "sand_dark": (0.72, 0.52, 0.42),
     "sun": (1.0, 0.55, 0.25), "sun_y": 0.62, "foam": (1.0, 0.85, 0.75), "leaf": (0.20, 0.22, 0.20),
     "trunk": (0.30, 0.20, 0.18), "wall": (0.90, 0.70, 0.62), "roof": (0.55, 0.25, 0.25),
     "window": (1.0, 0.80, 0.45), "ink": (0.15, 0.1, 0.15)},
    {"sky_top": (0.02, 0.03, 0.12), "sky_low": (0.10, 0.16, 0.36), "sea_far": (0.03, 0.06, 0.18),
     "sea_near": (0.08, 0.14, 0.30), "sand": (0.32, 0.32, 0.40), "sand_dark": (0.24, 0.24, 0.32),
     "sun": (0.95, 0.95, 0.85), "sun_y": 0.2, "foam": (0.6, 0.65, 0.8), "leaf": (0.05, 0.08, 0.10),
     "trunk": (0.08, 0.08, 0.10), "wall": (0.30, 0.32, 0.45), "roof": (0.18, 0.15, 0.25),
     "window": (1.0, 0.85, 0.45), "ink": (0.0, 0.0, 0.05)},
]


def mix(a, b, k):
    return tuple(x + (y - x) * k for x, y in zip(a, b))


def palette_between(i, j, k):
    pa, pb = PALETTES[i], PALETTES[j]
    return {key: (mix(pa[key], pb[key], k) if isinstance(pa[key], tuple) else pa[key] + (pb[key] - pa[key]) * k)
            for key in pa}


def smooth(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3 - 2 * x)


def vgrad(cr, x, y0, w, y1, c0, c1):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *c0)
    g.add_color_stop_rgb(1, *c1)
    cr.set_source(g)
    cr.rectangle(x, y0, w, y1 - y0)
    cr.fill()


def sky(cr, w, horizon, p, night=0.0, seed=1, t=0.0):
    vgrad(cr, 0, 0, w, horizon, p["sky_top"], p["sky_low"])
    if night > 0.01:
        rng = np.random.default_rng(seed)
        for _ in range(90):
            x, y = rng.uniform(0, w), rng.uniform(0, horizon * 0.85)
            tw = 0.6 + 0.4 * math.sin(t * 3 + x)
            cr.set_source_rgba(1, 1, 0.9, night * tw * rng.uniform(0.4, 1))
            cr.arc(x, y, rng.uniform(0.8, 2.0), 0, 2 * math.pi)
            cr.fill()


def sun(cr, x, y, r, colour, alpha=1.0):
    g = cairo.RadialGradient(x, y, r * 0.4, x, y, r * 3)
    g.add_color_stop_rgba(0, colour[0], colour[1], colour[2], 0.55 * alpha)
    g.add_color_stop_rgba(1, colour[0], colour[1], colour[2], 0)
    cr.set_source(g)
    cr.arc(x, y, r * 3, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgba(colour[0], colour[1], colour[2], alpha)
    cr.arc(x, y, r, 0, 2 * math.pi)
    cr.fill()


def sea(cr, w, y0, y1, p, t, shift=0.0):
    vgrad(cr, 0, y0, w, y1, p["sea_far"], p["sea_near"])
    cr.set_line_width(2)
    rows = 9
    for i in range(rows):
        k = (i + 1) / rows
        y = y0 + (y1 - y0) * k * k
        cr.set_source_rgba(*p["foam"], 0.12 + 0.25 * k)
        span = 30 + 60 * k
        off = (t * (20 + 30 * k) + i * 37 + shift) % (span * 2)
        x = -span * 2 + off
        while x < w:
            cr.move_to(x, y)
            cr.curve_to(x + span * 0.3, y - 3 * k, x + span * 0.6, y - 3 * k, x + span * 0.9, y)
            cr.stroke()
            x += span * 2


def shore(cr, w, y, h, p, t, period=6.0):
    """Sand with foam washing up and back."""
    wash = 0.5 - 0.5 * math.cos(2 * math.pi * t / period)
    vgrad(cr, 0, y, w, y + h, p["sand"], p["sand_dark"])
    edge = y + h * 0.12 * wash
    cr.set_source_rgba(*p["sea_near"], 0.85)
    cr.move_to(0, y)
    for i in range(13):
        x = w * i / 12
        cr.line_to(x, edge + 6 * math.sin(i * 1.7 + t))
    cr.line_to(w, y)
    cr.close_path()
    cr.fill()
    cr.set_source_rgba(*p["foam"], 0.8)
    cr.set_line_width(4)
    for i in range(13):
        x = w * i / 12
        yy = edge + 6 * math.sin(i * 1.7 + t)
        (cr.move_to if i == 0 else cr.line_to)(x, yy)
    cr.stroke()


def palm(cr, x, base, height, p, t, lean=0.15, scale=1.0):
    top_x = x + height * lean + 4 * math.sin(t * 1.3) * scale
    top_y = base - height
    cr.set_source_rgb(*p["trunk"])
    cr.set_line_width(14 * scale)
    cr.move_to(x, base)
    cr.curve_to(x, base - height * 0.5, top_x - height * lean * 0.2, top_y + height * 0.2, top_x, top_y)
    cr.stroke()
    cr.set_source_rgb(*p["leaf"])
    for k in range(7):
        a = -math.pi + k * math.pi / 6 + 0.08 * math.sin(t * 1.7 + k)
        L = height * 0.45
        ex, ey = top_x + L * math.cos(a), top_y + L * math.sin(a) * 0.55 + L * 0.25
        cr.move_to(top_x, top_y)
        cr.curve_to(top_x + L * 0.5 * math.cos(a), top_y - L * 0.3,
                    ex, ey - L * 0.1, ex, ey)
        cr.curve_to(ex - 6 * scale, ey - L * 0.05, top_x + L * 0.4 * math.cos(a), top_y - L * 0.15,
                    top_x, top_y + 8 * scale)
        cr.fill()


def bird(cr, x, y, s, flap, colour):
    cr.set_source_rgb(*colour)
    cr.set_line_width(max(1.5, s * 0.18))
    d = s * (0.3 + 0.5 * flap)
    cr.move_to(x - s, y - d)
    cr.curve_to(x - s * 0.5, y - d, x - s * 0.2, y, x, y)
    cr.curve_to(x + s * 0.2, y, x + s * 0.5, y - d, x + s, y - d)
    cr.stroke()


def flock(cr, w, h, t, colour, n=5, y=0.25, speed=40, size=12, seed=3):
    rng = np.random.default_rng(seed)
    for i in range(n):
        ox, oy = rng.uniform(0, w), rng.uniform(-0.08, 0.08) * h
        x = (ox + t * speed * rng.uniform(0.7, 1.3)) % (w + 80) - 40
        flap = 0.5 + 0.5 * math.sin(t * 6 + i)
        bird(cr, x, y * h + oy + 6 * math.sin(t + i), size * rng.uniform(0.7, 1.2), flap, colour)


def boat(cr, x, y, s, p, sail=(1, 1, 1)):
    cr.set_source_rgb(*p["ink"])
    cr.move_to(x - s, y)
    cr.line_to(x + s, y)
    cr.line_to(x + s * 0.7, y + s * 0.35)
    cr.line_to(x - s * 0.7, y + s * 0.35)
    cr.close_path()
    cr.fill()
    cr.set_source_rgb(*sail)
    cr.move_to(x, y - s * 1.4)
    cr.line_to(x + s * 0.8, y - s * 0.1)
    cr.line_to(x, y - s * 0.1)
    cr.close_path()
    cr.fill()


def house(cr, x, y, w, h, p, lights=0.0):
    cr.set_source_rgb(*p["wall"])
    cr.rectangle(x, y - h, w, h)
    cr.fill()
    cr.set_source_rgb(*p["roof"])
    cr.move_to(x - w * 0.08, y - h)
    cr.line_to(x + w / 2, y - h - w * 0.32)
    cr.line_to(x + w * 1.08, y - h)
    cr.close_path()
    cr.fill()
    for i in range(3):
        wx = x + w * (0.12 + 0.3 * i)
        cr.set_source_rgb(*mix(p["window"], (1.0, 0.85, 0.45), lights))
        cr.rectangle(wx, y - h * 0.7, w * 0.16, h * 0.3)
        cr.fill()


def gate(cr, cx, base, w, h, p, open_k=0.0):
    """Two iron gate wings; open_k 0 closed .. 1 swung wide."""
    cr.set_source_rgb(*p["ink"])
    cr.set_line_width(6)
    for side in (-1, 1):
        hinge = cx + side * w / 2
        width = (w / 2) * (1 - 0.85 * open_k)
        inner = hinge - side * width
        cr.rectangle(min(hinge, inner), base - h, abs(hinge - inner), h)
        cr.stroke()
        for k in range(1, 5):
            xx = hinge - side * width * k / 5
            cr.move_to(xx, base - h)
            cr.line_to(xx, base)
            cr.stroke()
    cr.set_line_width(14)
    for side in (-1, 1):
        cr.move_to(cx + side * (w / 2 + 10), base)
        cr.line_to(cx + side * (w / 2 + 10), base - h - 30)
        cr.stroke()


def hill(cr, w, h, offset, p, colour_k=0.0):
    """A steep green slope with rows of shrubs; offset scrolls it vertically."""
    light = sum(p["sky_low"]) / 3.0  # the slope is as bright as the sky above it
    green = mix(p["leaf"], (0.35, 0.62, 0.35), light)
    cr.set_source_rgb(*mix(green, p["sky_low"], colour_k))
    cr.move_to(0, h)
    cr.line_to(0, h * 0.25)
    cr.line_to(w * 0.55, h)
    cr.close_path()
    cr.fill()
    cr.set_source_rgb(*mix(p["leaf"], (0, 0, 0), 0.3))
    step = 90
    start = -(offset % step)
    y = h * 0.25 + start
    while y < h + step:
        x = (y - h * 0.25) / (h * 0.75) * w * 0.55
        cr.arc(x * 0.6, y, 16, 0, 2 * math.pi)
        cr.fill()
        y += step


def fade(cr, w, h, alpha, colour=(0, 0, 0)):
    if alpha > 0.001:
        cr.set_source_rgba(*colour, min(alpha, 1.0))
        cr.rectangle(0, 0, w, h)
        cr.fill()


# ---------------------------------------------------------------- encoding

def encode(out_path, size, fps, duration, draw, audio, ctx, crf=28, preset="veryfast"):
    """draw(cr, w, h, t) paints one frame; audio is mono float samples (or None).
    Frames go to ffmpeg as raw BGRA over a pipe, so nothing big touches the disk."""
    w, h = size
    tmp = tmpdir_of(ctx)
    cmd = [ffmpeg_of(ctx), "-nostdin", "-loglevel", "error", "-y",
           "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "%dx%d" % (w, h), "-r", str(fps), "-i", "-"]
    if audio is not None:
        wav = os.path.join(tmp, "track.wav")
        synth.write_wav(wav, audio)
        cmd += ["-i", wav]
    cmd += ["-c:v", "libx264", "-preset", preset, "-crf", str(crf), "-pix_fmt", "yuv420p",
            "-threads", "1", "-g", str(fps * 2)]
    if audio is not None:
        cmd += ["-c:a", "aac", "-b:a", "80k", "-shortest"]
    cmd += ["-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1",
            "-movflags", "+faststart", "-f", "mp4", out_path]
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stderr=subprocess.PIPE)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    frames = int(round(duration * fps))
    try:
        for i in range(frames):
            cr = cairo.Context(surface)
            cr.set_source_rgb(0, 0, 0)
            cr.paint()
            draw(cr, w, h, i / fps)
            surface.flush()
            proc.stdin.write(bytes(surface.get_data()))
        proc.stdin.close()
    except BrokenPipeError:
        pass
    err = proc.stderr.read().decode("utf-8", "replace")
    if proc.wait() != 0:
        raise RuntimeError("ffmpeg failed for %s: %s" % (out_path, err[-2000:]))


def soundtrack(name, layers, duration, peak=0.7):
    """A mono soundtrack from effect-style layers (see assets/sound)."""
    rng = np.random.default_rng(synth.seed_for(name))
    x = synth.render_layers(layers, duration, rng)
    return synth.finish(x, peak)


def jobs(ctx):
    return []
