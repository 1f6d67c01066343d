"""Cairo drawing helpers shared by every picture generator.

Coordinates are design units with the origin at the top left (cairo's), one
pixel per unit. Colours are "#rrggbb" or "#rrggbbaa" strings or (r, g, b[, a])
tuples of 0..1 floats.
"""
import math
import os
import subprocess

import cairo
import numpy as np

from draw.palette import P


def rgba(c):
    if isinstance(c, str):
        c = P.get(c, c)
        s = c.lstrip("#")
        if len(s) not in (6, 8):
            raise ValueError("bad colour %r" % c)
        v = [int(s[i:i + 2], 16) / 255.0 for i in range(0, len(s), 2)]
        return tuple(v) if len(v) == 4 else (v[0], v[1], v[2], 1.0)
    if len(c) == 3:
        return (c[0], c[1], c[2], 1.0)
    return tuple(c)


def with_alpha(c, a):
    r, g, b, _ = rgba(c)
    return (r, g, b, a)


def mix(c1, c2, t):
    a, b = rgba(c1), rgba(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def canvas(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    cr = cairo.Context(surf)
    cr.set_antialias(cairo.ANTIALIAS_BEST)
    return surf, cr


def set_src(cr, c):
    cr.set_source_rgba(*rgba(c))


def rrect_path(cr, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *rgba(c))
    return g


def hgrad(x0, x1, stops):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    for off, c in stops:
        g.add_color_stop_rgba(off, *rgba(c))
    return g


def rgrad(cx, cy, r0, r1, stops):
    g = cairo.RadialGradient(cx, cy, r0, cx, cy, r1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *rgba(c))
    return g


def _box_blur(a, r):
    """Three box passes approximate a gaussian; a is float32 HxWxC."""
    if r <= 0:
        return a
    for _ in range(3):
        for axis in (0, 1):
            pad = [(0, 0)] * a.ndim
            pad[axis] = (r + 1, r)
            c = np.cumsum(np.pad(a, pad, mode="constant"), axis=axis, dtype=np.float64)
            n = a.shape[axis]
            hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
            lo = np.take(c, np.arange(0, n), axis=axis)
            a = ((hi - lo) / (2 * r + 1)).astype(np.float32)
    return a


def blur_surface(surf, radius):
    w, h = surf.get_width(), surf.get_height()
    surf.flush()
    stride = surf.get_stride()
    buf = np.ndarray((h, stride // 4, 4), dtype=np.uint8, buffer=surf.get_data())
    a = buf[:, :w, :].astype(np.float32)
    a = _box_blur(a, int(round(radius / 2.0)))
    buf[:, :w, :] = np.clip(a + 0.5, 0, 255).astype(np.uint8)
    surf.mark_dirty()


def shadow(cr, w, h, path_fn, dx=0, dy=6, blur=10, color=(0, 0, 0, 0.35)):
    """Paints a soft shadow of the shape path_fn(cr) draws, offset by (dx, dy)."""
    s, c = canvas(w, h)
    c.translate(dx, dy)
    path_fn(c)
    c.set_source_rgba(*rgba(color))
    c.fill()
    blur_surface(s, blur)
    cr.save()
    cr.set_source_surface(s, 0, 0)
    cr.paint()
    cr.restore()


def font(cr, family="Liberation Sans", bold=False, italic=False, size=30):
    cr.select_font_face(family,
                        cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    cr.set_font_options(fo)


def text(cr, s, x, y, size, color="#ffffff", family="Liberation Sans", bold=True,
         italic=False, align="center", outline=None, outline_w=0, shadow_c=None,
         shadow_d=(0, 3), max_w=None):
    """Draws s with its visual centre line at y; align is where x sits."""
    font(cr, family, bold, italic, size)
    ext = cr.text_extents(s)
    if max_w and ext.width > max_w:
        size = size * max_w / ext.width
        font(cr, family, bold, italic, size)
        ext = cr.text_extents(s)
    if align == "center":
        tx = x - ext.x_bearing - ext.width / 2
    elif align == "left":
        tx = x - ext.x_bearing
    else:
        tx = x - ext.x_bearing - ext.width
    ty = y - ext.y_bearing - ext.height / 2
    if shadow_c:
        cr.move_to(tx + shadow_d[0], ty + shadow_d[1])
        cr.text_path(s)
        set_src(cr, shadow_c)
        if outline_w:
            cr.set_line_width(outline_w * 2)
            cr.set_line_join(cairo.LINE_JOIN_ROUND)
            cr.stroke_preserve()
        cr.fill()
    cr.move_to(tx, ty)
    cr.text_path(s)
    if outline:
        set_src(cr, outline)
        cr.set_line_width(outline_w * 2)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke_preserve()
    set_src(cr, color)
    cr.fill()
    return ext


def star_path(cr, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        (cr.move_to if i == 0 else cr.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    cr.close_path()


def poly_path(cr, pts):
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    cr.close_path()


def noise(w, h, seed, scale=1.0):
    """Deterministic smooth noise in 0..1, HxW, from a fixed seed."""
    rng = np.random.default_rng(seed)
    a = rng.random((h, w, 1)).astype(np.float32)
    a = _box_blur(a, max(1, int(scale)))[:, :, 0]
    lo, hi = float(a.min()), float(a.max())
    return (a - lo) / (hi - lo + 1e-9)


def add_grain(surf, seed, amount=6.0):
    """Adds fixed-seed film grain to an opaque picture (photos only)."""
    w, h = surf.get_width(), surf.get_height()
    surf.flush()
    buf = np.ndarray((h, surf.get_stride() // 4, 4), dtype=np.uint8, buffer=surf.get_data())
    rng = np.random.default_rng(seed)
    n = (rng.standard_normal((h, w, 1)) * amount).astype(np.float32)
    a = buf[:, :w, :3].astype(np.float32) + n
    buf[:, :w, :3] = np.clip(a, 0, 255).astype(np.uint8)
    surf.mark_dirty()


def save_png(surf, path):
    surf.write_to_png(path)


def save_jpg(surf, path, ffmpeg="ffmpeg", quality=3):
    """JPEG through ffmpeg's encoder with every varying field stripped."""
    tmp = path + ".src.png"
    surf.write_to_png(tmp)
    try:
        p = subprocess.run([ffmpeg, "-v", "error", "-y", "-i", tmp, "-frames:v", "1",
                            "-pix_fmt", "yuvj420p", "-q:v", str(quality),
                            "-fflags", "+bitexact", "-flags", "+bitexact",
                            "-map_metadata", "-1", "-f", "image2", "-c:v", "mjpeg", path],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if p.returncode != 0:
            raise RuntimeError("ffmpeg jpeg failed: %s" % p.stderr.decode("utf-8", "replace"))
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
