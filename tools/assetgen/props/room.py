"""The prop library: each prop draws itself into a box.

A prop is fn(cr, b, p): b is the box in cairo pixels (x, y top-left, w, h; its
lower edge is where the prop stands), p the parameters of the view file. Props
keep inside their box, so a spot laid over the box lands on the drawn object.
"""
import math
from collections import namedtuple

import cairo
import numpy as np

from draw.core import mix, poly_path, rgba, rgrad, rrect_path, set_src, text, vgrad, with_alpha
from draw.scenes import cloud, palm as _palm

Box = namedtuple("Box", "x y w h")


def _rng(p, salt=0):
    return np.random.default_rng(int(p.get("seed", 7)) * 131 + salt)


def _ground_shadow(cr, b, spread=1.0, alpha=0.28, dy=0):
    cr.save()
    cx, cy = b.x + b.w / 2, b.y + b.h + dy
    cr.translate(cx, cy)
    cr.scale(b.w * 0.55 * spread, max(6, b.h * 0.06))
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    cr.set_source(rgrad(cx, cy, 0, b.w * 0.55 * spread, [(0, (0, 0, 0, alpha)), (1, (0, 0, 0, 0))]))
    cr.fill()


def _planks(cr, x, y, w, h, col, n, vertical=False, line=None):
    cr.rectangle(x, y, w, h)
    set_src(cr, col)
    cr.fill()
    line = line or mix(col, "#000000", 0.3)
    for i in range(n):
        t = (i + 0.5) / n
        if vertical:
            xx = x + w * t
            cr.rectangle(x + w * i / n, y, w / n, h)
            set_src(cr, mix(col, "#ffffff" if i % 2 else "#000000", 0.06))
            cr.fill()
            cr.move_to(x + w * (i + 1) / n, y)
            cr.line_to(x + w * (i + 1) / n, y + h)
        else:
            cr.rectangle(x, y + h * i / n, w, h / n)
            set_src(cr, mix(col, "#ffffff" if i % 2 else "#000000", 0.06))
            cr.fill()
            cr.move_to(x, y + h * (i + 1) / n)
            cr.line_to(x + w, y + h * (i + 1) / n)
        del t
    set_src(cr, line)
    cr.set_line_width(2)
    cr.stroke()


def _ellipse(cr, cx, cy, rx, ry, half=False):
    """Adds an ellipse (or its lower half, from 0 to pi) to the current path."""
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    cr.arc(0, 0, 1, 0, math.pi if half else 2 * math.pi)
    cr.restore()


def _outline(cr, col="#00000066", w=3):
    set_src(cr, col)
    cr.set_line_width(w)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()


# ---------------------------------------------------------------- backdrops

def beach(cr, W, H, oy, p):
    """Sky, sea and sand at noon; horizon and shore are y values of the frame."""
    hz = oy - p.get("horizon", 620)
    shore = oy - p.get("shore", 300)
    rng = _rng(p, 1)
    cr.rectangle(0, 0, W, hz + 2)
    cr.set_source(vgrad(0, hz, [(0, "sky_top"), (0.7, "sky"), (1, "#d8f3f7")]))
    cr.fill()
    if p.get("sun"):
        sx, sy = p["sun"][0], oy - p["sun"][1]
        cr.arc(sx, sy, 230, 0, 2 * math.pi)
        cr.set_source(rgrad(sx, sy, 30, 230, [(0, with_alpha("#fff6c8", 0.9)), (1, with_alpha("#fff6c8", 0))]))
        cr.fill()
        cr.arc(sx, sy, 58, 0, 2 * math.pi)
        set_src(cr, "#fffdf0")
        cr.fill()
    for _ in range(p.get("clouds", 5) if hz > 60 else 0):
        x, y = rng.uniform(-40, W + 40), rng.uniform(hz * 0.35, hz * 0.85)
        cloud(cr, x, y, rng.uniform(22, 46), "#ffffffd8")
    if p.get("island", True):
        ix = p.get("island_x", 0.08) * W
        cr.move_to(ix, hz)
        cr.curve_to(ix + W * 0.1, hz - 40, ix + W * 0.22, hz - 52, ix + W * 0.32, hz)
        set_src(cr, "#4f9e8a")
        cr.fill()
    cr.rectangle(0, hz, W, shore - hz + 30)
    cr.set_source(vgrad(hz, shore, [(0, "sea_deep"), (0.5, "sea"), (1, "sea_light")]))
    cr.fill()
    for i in range(10):
        y = hz + 6 + (shore - hz - 6) * (i / 10.0) ** 1.3
        amp = 2 + i * 0.8
        ph = rng.uniform(0, 6.28)
        cr.move_to(-10, y)
        for xx in range(-10, int(W) + 20, 20):
            cr.line_to(xx, y + amp * math.sin(xx / (30 + i * 6) + ph))
        cr.set_source_rgba(1, 1, 1, 0.25 + 0.05 * i)
        cr.set_line_width(1.5 + i * 0.3)
        cr.stroke()
    cr.move_to(0, shore)
    for xx in range(0, int(W) + 30, 30):
        cr.line_to(xx, shore + 9 * math.sin(xx / 70.0 + 1.3))
    cr.line_to(W, H)
    cr.line_to(0, H)
    cr.close_path()
    cr.set_source(vgrad(shore, H, [(0, "sand"), (1, "sand_dark")]))
    cr.fill()
    cr.move_to(0, shore + 4)
    for xx in range(0, int(W) + 30, 30):
        cr.line_to(xx, shore + 4 + 9 * math.sin(xx / 70.0 + 1.3))
    set_src(cr, "#ffffffcc")
    cr.set_line_width(6)
    cr.stroke()
    for _ in range(700):
        x, y = rng.uniform(0, W), rng.uniform(shore + 12, H)
        cr.arc(x, y, rng.uniform(0.7, 2.2), 0, 2 * math.pi)
        cr.set_source_rgba(0.45, 0.33, 0.2, rng.uniform(0.08, 0.2))
        cr.fill()


def room(cr, W, H, oy, p):
    """Inside the resort: plank wall, wooden floor, beams under the ceiling."""
    floor = oy - p.get("floor", 300)
    ceil = oy - p.get("ceiling", 1000)
    wall = p.get("wall", "#f2e3c4")
    _planks(cr, 0, ceil, W, floor - ceil, wall, 1)
    for i in range(16):
        x = W * i / 16.0
        cr.rectangle(x, ceil, W / 16.0, floor - ceil)
        set_src(cr, mix(wall, "#000000" if i % 2 else "#ffffff", 0.04))
        cr.fill()
        cr.move_to(x, ceil)
        cr.line_to(x, floor)
    set_src(cr, mix(wall, "#000000", 0.16))
    cr.set_line_width(2)
    cr.stroke()
    # light from the window side
    cr.rectangle(0, ceil, W, floor - ceil)
    cr.set_source(vgrad(ceil, floor, [(0, (1, 1, 0.9, 0.0)), (1, (0.3, 0.2, 0.1, 0.12))]))
    cr.fill()
    # ceiling and beams
    cr.rectangle(0, 0, W, ceil)
    cr.set_source(vgrad(0, ceil, [(0, "wood_dark"), (1, mix("wood", "wood_dark", 0.4))]))
    cr.fill()
    for i in range(4):
        y = ceil - 30 - i * 110
        cr.rectangle(0, y, W, 36 - i * 5)
        set_src(cr, mix("wood", "#000000", 0.1 + 0.1 * i))
        cr.fill()
    cr.rectangle(0, ceil - 12, W, 24)
    set_src(cr, "wood_dark")
    cr.fill()
    # floor: boards converging to a far point above the room
    fcol = p.get("floor_col", "#c18f5a")
    cr.rectangle(0, floor, W, H - floor)
    cr.set_source(vgrad(floor, H, [(0, mix(fcol, "#000000", 0.15)), (1, fcol)]))
    cr.fill()
    vx, vy = W / 2, floor - 900
    for i in range(-8, 17):
        x = W * i / 8.0
        cr.move_to(vx + (x - vx) * 0.18 + (x - vx) * 0.0, floor)
        cr.line_to(x, H)
    set_src(cr, mix(fcol, "#000000", 0.3))
    cr.set_line_width(2)
    cr.stroke()
    for k in range(1, 12):
        y = floor + (H - floor) * (k / 12.0) ** 1.6
        cr.move_to(0, y)
        cr.line_to(W, y)
    set_src(cr, mix(fcol, "#000000", 0.18))
    cr.set_line_width(1.2)
    cr.stroke()
    del vy
    # skirting board
    cr.rectangle(0, floor - 18, W, 20)
    set_src(cr, "wood_dark")
    cr.fill()
    if p.get("lamp"):
        lx = p["lamp"]
        cr.move_to(lx, 0)
        cr.line_to(lx, ceil + 40)
        set_src(cr, "#3a2a1a")
        cr.set_line_width(3)
        cr.stroke()
        cr.arc(lx, ceil + 70, 120, 0, 2 * math.pi)
        cr.set_source(rgrad(lx, ceil + 70, 10, 120, [(0, "#fff3c0aa"), (1, "#fff3c000")]))
        cr.fill()
        poly_path(cr, [(lx - 45, ceil + 70), (lx + 45, ceil + 70), (lx + 20, ceil + 35), (lx - 20, ceil + 35)])
        set_src(cr, "#e9d3a0")
        cr.fill()


BACKDROPS = {"beach": beach, "room": room}


# ---------------------------------------------------------------- nature

def palm(cr, b, p):
    _ground_shadow(cr, Box(b.x + b.w * 0.3, b.y, b.w * 0.4, b.h), 1.2)
    _palm(cr, b.x + b.w * p.get("foot", 0.5), b.y + b.h, b.h * 0.8, p.get("lean", 0.1), "#8a6240", "palm",
          p.get("seed", 3))


def rock(cr, b, p):
    _ground_shadow(cr, b, 1.0, 0.3)
    col = p.get("color", "#8d8a86")
    x, y, w, h = b
    cr.move_to(x + w * 0.05, y + h)
    cr.curve_to(x - w * 0.02, y + h * 0.5, x + w * 0.2, y + h * 0.05, x + w * 0.48, y + h * 0.02)
    cr.curve_to(x + w * 0.8, y, x + w * 1.02, y + h * 0.45, x + w * 0.97, y + h)
    cr.close_path()
    cr.set_source(rgrad(x + w * 0.4, y + h * 0.2, w * 0.05, w * 0.8,
                        [(0, mix(col, "#ffffff", 0.35)), (0.6, col), (1, mix(col, "#000000", 0.4))]))
    cr.fill_preserve()
    _outline(cr, mix(col, "#000000", 0.5), 3)
    cr.move_to(x + w * 0.3, y + h * 0.3)
    cr.curve_to(x + w * 0.45, y + h * 0.45, x + w * 0.5, y + h * 0.6, x + w * 0.46, y + h * 0.85)
    _outline(cr, mix(col, "#000000", 0.35), 2.5)


def birds(cr, b, p):
    """Sea birds resting on the water; n of them."""
    n = int(p.get("n", 5))
    for i in range(n):
        t = (i + 0.5) / n
        cx = b.x + b.w * t
        cy = b.y + b.h * (0.45 + 0.3 * math.sin(i * 2.1))
        s = min(b.w / n, b.h) * 0.42
        cr.save()
        cr.translate(cx, cy)
        cr.scale(-1 if i % 2 else 1, 1)
        cr.move_to(-s, 0)
        cr.curve_to(-s * 0.6, s * 0.5, s * 0.6, s * 0.5, s * 0.8, -s * 0.05)
        cr.line_to(s * 0.5, -s * 0.3)
        cr.curve_to(s * 0.2, -s * 0.2, -s * 0.5, -s * 0.2, -s, 0)
        set_src(cr, "#ffffff")
        cr.fill_preserve()
        _outline(cr, "#5b6b75", 2)
        cr.arc(s * 0.55, -s * 0.45, s * 0.24, 0, 2 * math.pi)
        set_src(cr, "#ffffff")
        cr.fill_preserve()
        _outline(cr, "#5b6b75", 2)
        poly_path(cr, [(s * 0.75, -s * 0.5), (s * 1.05, -s * 0.42), (s * 0.75, -s * 0.38)])
        set_src(cr, "#ffb020")
        cr.fill()
        cr.arc(s * 0.6, -s * 0.5, s * 0.05, 0, 2 * math.pi)
        set_src(cr, "#1a1a1a")
        cr.fill()
        cr.move_to(-s * 0.8, s * 0.35)
        cr.line_to(s * 0.7, s * 0.35)
        cr.set_source_rgba(1, 1, 1, 0.7)
        cr.set_line_width(2)
        cr.stroke()
        cr.restore()


def sea_box(cr, b, p):
    """A wooden crate half sunk in the shallow water."""
    x, y, w, h = b
    cr.save()
    cr.rectangle(x - 5, y, w + 10, h * 0.72)
    cr.clip()
    _planks(cr, x, y, w, h, "#9a6a3c", 4)
    cr.rectangle(x, y, w, h)
    _outline(cr, "#4a2e14", 4)
    cr.restore()
    for i in range(3):
        yy = y + h * (0.72 + i * 0.06)
        cr.move_to(x - 20 - i * 8, yy)
        cr.curve_to(x + w * 0.3, yy - 6, x + w * 0.7, yy + 6, x + w + 20 + i * 8, yy)
        cr.set_source_rgba(1, 1, 1, 0.8 - 0.2 * i)
        cr.set_line_width(3)
        cr.stroke()


def water_grass(cr, b, p):
    rng = _rng(p, 5)
    for _ in range(int(p.get("n", 14))):
        x0 = b.x + rng.uniform(0.05, 0.95) * b.w
        hh = b.h * rng.uniform(0.5, 1.0)
        cr.move_to(x0, b.y + b.h)
        cr.curve_to(x0 - 8, b.y + b.h - hh * 0.5, x0 + rng.uniform(-20, 20), b.y + b.h - hh * 0.8,
                    x0 + rng.uniform(-25, 25), b.y + b.h - hh)
        set_src(cr, mix("palm", "palm_dark", rng.uniform(0, 1)))
        cr.set_line_width(5)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()


def shells(cr, b, p):
    rng = _rng(p, 9)
    from draw.core import star_path
    for _ in range(int(p.get("n", 4))):
        x, y = b.x + rng.uniform(0.1, 0.9) * b.w, b.y + rng.uniform(0.1, 0.9) * b.h
        star_path(cr, x, y, 15, 6, rot=rng.uniform(0, 6.28))
        set_src(cr, "coral")
        cr.fill()


# ---------------------------------------------------------------- the beach's things

def log(cr, b, p):
    """A single log lying along its box; cut=True shows two halves apart."""
    x, y, w, h = b
    r = h / 2

    def one(x0, x1):
        cr.rectangle(x0 + r * 0.5, y, x1 - x0 - r, h)
        cr.set_source(vgrad(y, y + h, [(0, "#b98552"), (0.5, "wood"), (1, "wood_dark")]))
        cr.fill()
        for k in range(3):
            cr.move_to(x0 + r + k * 20, y + h * (0.3 + 0.2 * k))
            cr.line_to(x1 - r - k * 15, y + h * (0.3 + 0.2 * k))
        set_src(cr, "#6e452266")
        cr.set_line_width(2)
        cr.stroke()
        cr.save()
        cr.translate(x1 - r * 0.5, y + r)
        cr.scale(0.45, 1)
        cr.arc(0, 0, r, 0, 2 * math.pi)
        cr.restore()
        cr.set_source(rgrad(x1 - r * 0.5, y + r, 0, r, [(0, "#f0d2a0"), (0.7, "#d9b27a"), (1, "#8a5a30")]))
        cr.fill()
        for k in (0.35, 0.65):
            cr.save()
            cr.translate(x1 - r * 0.5, y + r)
            cr.scale(0.45, 1)
            cr.arc(0, 0, r * k, 0, 2 * math.pi)
            cr.restore()
        set_src(cr, "#a8713f88")
        cr.set_line_width(1.5)
        cr.stroke()
    if p.get("cut"):
        one(x, x + w * 0.46)
        one(x + w * 0.54, x + w)
    else:
        one(x, x + w)


def log_pile(cr, b, p):
    """A sawhorse with a stack of short logs beside it."""
    x, y, w, h = b
    _ground_shadow(cr, b, 1.0)
    for i, (fx, fy) in enumerate(((0.05, 0.72), (0.35, 0.72), (0.2, 0.48))):
        log(cr, Box(x + w * fx, y + h * fy, w * 0.3, h * 0.26), {})
    # sawhorse on the right
    for dx in (0.55, 0.95):
        cr.move_to(x + w * (dx - 0.08), y + h)
        cr.line_to(x + w * (dx + 0.02), y + h * 0.35)
        cr.move_to(x + w * (dx + 0.08), y + h)
        cr.line_to(x + w * (dx - 0.02), y + h * 0.35)
    set_src(cr, "wood_dark")
    cr.set_line_width(8)
    cr.stroke()
    cr.rectangle(x + w * 0.5, y + h * 0.36, w * 0.5, 8)
    set_src(cr, "wood_dark")
    cr.fill()


def station(cr, b, p):
    """The ride station: a booth with a roof, a window, a pylon and a cable."""
    x, y, w, h = b
    _ground_shadow(cr, b, 1.1)
    # pylon and cable rising to the right hills
    cr.move_to(x + w * 0.8, y + h)
    cr.line_to(x + w * 0.86, y - h * 0.15)
    cr.line_to(x + w * 0.92, y + h)
    set_src(cr, "#5a6670")
    cr.set_line_width(7)
    cr.stroke()
    cr.move_to(x + w * 0.1, y + h * 0.22)
    cr.line_to(x + w * 1.2, y - h * 0.5)
    set_src(cr, "#333b40")
    cr.set_line_width(3)
    cr.stroke()
    # booth
    bx, by, bw, bh = x + w * 0.08, y + h * 0.25, w * 0.7, h * 0.75
    cr.rectangle(bx, by, bw, bh)
    cr.set_source(vgrad(by, by + bh, [(0, "#ffffff"), (1, "#dfe8e8")]))
    cr.fill_preserve()
    _outline(cr, "#50606a", 3)
    poly_path(cr, [(bx - 25, by + 4), (bx + bw / 2, y + h * 0.05), (bx + bw + 25, by + 4)])
    set_src(cr, "coral")
    cr.fill_preserve()
    _outline(cr, "coral_dark", 3)
    cr.rectangle(bx + bw * 0.1, by + bh * 0.12, bw * 0.5, bh * 0.3)
    cr.set_source(vgrad(by, by + bh * 0.4, [(0, "#bfe9f2"), (1, "#6fb8cc")]))
    cr.fill_preserve()
    _outline(cr, "#50606a", 3)
    # sign
    rrect_path(cr, bx + bw * 0.18, y + h * 0.12, bw * 0.64, h * 0.09, 8)
    set_src(cr, "teal_dark")
    cr.fill()
    text(cr, "STATION", bx + bw * 0.5, y + h * 0.165, h * 0.06, "#ffffff", max_w=bw * 0.6)
    # equipment box on the front with a lock
    ex, ey, ew, eh = bx + bw * 0.66, by + bh * 0.5, bw * 0.26, bh * 0.3
    rrect_path(cr, ex, ey, ew, eh, 6)
    set_src(cr, "#6f7c86" if not p.get("open") else "#4a545c")
    cr.fill_preserve()
    _outline(cr, "#2f383e", 3)
    cr.arc(ex + ew * 0.8, ey + eh / 2, 6, 0, 2 * math.pi)
    set_src(cr, "gold")
    cr.fill()
    # steps
    cr.rectangle(bx + bw * 0.1, by + bh * 0.55, bw * 0.42, bh * 0.45)
    set_src(cr, "#7a5838")
    cr.fill()
    cr.rectangle(bx + bw * 0.14, by + bh * 0.6, bw * 0.34, bh * 0.4)
    set_src(cr, "#3d2c1e")
    cr.fill()


def shelf_outdoor(cr, b, p):
    """A weathered cabinet on legs with two doors and a padlock."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    cr.rectangle(x + w * 0.08, y + h * 0.85, 8, h * 0.15)
    cr.rectangle(x + w * 0.92 - 8, y + h * 0.85, 8, h * 0.15)
    set_src(cr, "wood_dark")
    cr.fill()
    _planks(cr, x, y + h * 0.05, w, h * 0.82, "#5f9ea0", 5, vertical=True, line="#2f5a5c")
    cr.rectangle(x, y + h * 0.05, w, h * 0.82)
    _outline(cr, "#234447", 4)
    cr.move_to(x + w / 2, y + h * 0.05)
    cr.line_to(x + w / 2, y + h * 0.87)
    _outline(cr, "#234447", 3)
    cr.rectangle(x + w * 0.44, y + h * 0.4, w * 0.12, h * 0.14)
    set_src(cr, "gold")
    cr.fill()
    cr.rectangle(x - 6, y, w + 12, h * 0.07)
    set_src(cr, "wood_dark")
    cr.fill()


def fire_pit(cr, b, p):
    """Stones around a heap of branches."""
    x, y, w, h = b
    _ground_shadow(cr, b, 1.05, 0.3)
    for i in range(6):
        a = math.pi * (0.1 + 0.8 * i / 5)
        cx = x + w / 2 + math.cos(a) * w * 0.34
        cy = y + h * 0.68 + math.sin(a) * h * 0.16 - (0.04 * h if i in (0, 5) else 0)
        _ellipse(cr, cx, cy, w * 0.12, h * 0.11)
        set_src(cr, mix("#8d8a86", "#000000", 0.1 * (i % 3)))
        cr.fill_preserve()
        _outline(cr, "#4a4846", 2)
    for k in range(5):
        a = math.radians(200 + k * 35)
        cr.move_to(x + w / 2 - math.cos(a) * w * 0.3, y + h * 0.72)
        cr.line_to(x + w / 2 + math.cos(a) * w * 0.08, y + h * 0.38 + k * 4)
    set_src(cr, "wood_dark")
    cr.set_line_width(9)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()
    if p.get("paper"):
        poly_path(cr, [(x + w * 0.35, y + h * 0.6), (x + w * 0.62, y + h * 0.56), (x + w * 0.6, y + h * 0.68),
                       (x + w * 0.38, y + h * 0.7)])
        set_src(cr, "#f4f0e6")
        cr.fill()


def flame(cr, b, p):
    """One frame of the bonfire; frames 0..3 sway and flicker."""
    f = int(p.get("frame", 0))
    x, y, w, h = b
    cx = x + w / 2
    base = y + h * 0.72
    cr.arc(cx, base - h * 0.25, w * 0.7, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, base - h * 0.25, 0, w * 0.7, [(0, "#ffb44a66"), (1, "#ff7a2000")]))
    cr.fill()
    sway = [0.0, 0.10, -0.04, -0.12][f % 4]
    tall = [1.0, 0.9, 1.08, 0.94][f % 4]
    for layer, col, sc in ((0, "#e8452c", 1.0), (1, "#ff9a1f", 0.72), (2, "#ffe27a", 0.42)):
        hh = h * 0.68 * tall * sc
        ww = w * 0.36 * sc
        tipx = cx + w * sway * (1.2 - 0.3 * layer)
        cr.move_to(cx - ww, base)
        cr.curve_to(cx - ww * 1.1, base - hh * 0.45, tipx - ww * 0.3, base - hh * 0.7, tipx, base - hh)
        cr.curve_to(tipx + ww * 0.35, base - hh * 0.7, cx + ww * 1.1, base - hh * 0.45, cx + ww, base)
        cr.close_path()
        set_src(cr, col)
        cr.fill()
    for k in range(3):
        sx = cx + w * 0.25 * math.sin(f * 1.7 + k * 2.2)
        sy = base - h * (0.7 + 0.1 * ((f + k) % 3))
        cr.arc(sx, sy, 3, 0, 2 * math.pi)
        set_src(cr, "#ffd27a")
        cr.fill()


def beach_bar(cr, b, p):
    """A beach bar: thatched roof on posts, a counter with stools."""
    x, y, w, h = b
    _ground_shadow(cr, b, 1.0, 0.25)
    for fx in (0.06, 0.94):
        cr.rectangle(x + w * fx - 7, y + h * 0.15, 14, h * 0.85)
    set_src(cr, "wood_dark")
    cr.fill()
    # back shelf with bottles
    cr.rectangle(x + w * 0.1, y + h * 0.36, w * 0.8, h * 0.04)
    set_src(cr, "wood")
    cr.fill()
    for i in range(9):
        bx = x + w * (0.14 + i * 0.085)
        col = ["#2f8f5a", "#c0392b", "#e0a020", "#2f7fe0"][i % 4]
        rrect_path(cr, bx, y + h * 0.27, w * 0.035, h * 0.09, 4)
        set_src(cr, col)
        cr.fill()
    # roof
    poly_path(cr, [(x - w * 0.04, y + h * 0.2), (x + w * 0.5, y), (x + w * 1.04, y + h * 0.2)])
    set_src(cr, "#d9a75a")
    cr.fill()
    for i in range(22):
        xx = x - w * 0.04 + w * 1.08 * i / 21
        cr.move_to(xx, y + h * 0.2)
        cr.line_to(xx + 6, y + h * 0.24)
    set_src(cr, "#a8783a")
    cr.set_line_width(4)
    cr.stroke()
    # counter
    cy = y + h * 0.52
    _planks(cr, x + w * 0.04, cy, w * 0.92, h * 0.3, "#b98552", 6, vertical=True)
    cr.rectangle(x + w * 0.02, cy - 14, w * 0.96, 16)
    set_src(cr, "wood_dark")
    cr.fill()
    text(cr, p.get("sign", "BAR"), x + w * 0.5, cy + h * 0.14, h * 0.08, "#fff3d6", outline="wood_dark",
         outline_w=3)
    # stools
    for fx in (0.2, 0.5, 0.8):
        sx = x + w * fx
        cr.move_to(sx, y + h * 0.86)
        cr.line_to(sx, y + h)
        set_src(cr, "#5a6670")
        cr.set_line_width(7)
        cr.stroke()
        _ellipse(cr, sx, y + h * 0.86, w * 0.06, h * 0.025)
        set_src(cr, "coral")
        cr.fill()


def drum(cr, b, p):
    """An oil drum, a little rusty."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    e = w * 0.16
    cr.rectangle(x, y + e, w, h - 2 * e)
    cr.set_source(cairo.LinearGradient(x, 0, x + w, 0))
    g = cairo.LinearGradient(x, 0, x + w, 0)
    for off, c in ((0, "#1f5a8a"), (0.35, "#4f9ad0"), (1, "#123a5c")):
        g.add_color_stop_rgba(off, *rgba(c))
    cr.set_source(g)
    cr.fill()
    _ellipse(cr, x + w / 2, y + h - e, w / 2, e, half=True)
    cr.set_source(g)
    cr.fill()
    _ellipse(cr, x + w / 2, y + e, w / 2, e)
    set_src(cr, "#2d6f9e")
    cr.fill_preserve()
    _outline(cr, "#123a5c", 3)
    for t in (0.38, 0.68):
        _ellipse(cr, x + w / 2, y + e + (h - 2 * e) * t, w / 2, e, half=True)
        _outline(cr, "#0e2c46", 4)
    cr.arc(x + w * 0.3, y + h * 0.55, w * 0.08, 0, 2 * math.pi)
    set_src(cr, "#a0522d88")
    cr.fill()


def sand_letters(cr, b, p):
    """Letters written in the sand with a stick."""
    x, y, w, h = b
    s = p.get("text", "HELP")
    cr.save()
    cr.translate(x + w / 2, y + h / 2)
    cr.scale(1, 0.62)
    from draw.core import font
    font(cr, "DejaVu Sans", True, False, h * 1.25)
    ext = cr.text_extents(s)
    sc = min(1.0, w * 0.95 / ext.x_advance)
    cr.scale(sc, 1)
    cr.move_to(-ext.x_advance / 2 + 4, ext.height / 2 + 4)
    cr.text_path(s)
    cr.set_source_rgba(1, 0.98, 0.9, 0.6)
    cr.set_line_width(7)
    cr.stroke()
    cr.move_to(-ext.x_advance / 2, ext.height / 2)
    cr.text_path(s)
    set_src(cr, "#b8935c")
    cr.set_line_width(7)
    cr.stroke()
    cr.restore()


def metal_bar(cr, b, p):
    """A crowbar lying in the sand, from the lower left of its box to the upper right."""
    x, y, w, h = b
    x0, y0, x1, y1 = x + w * 0.06, y + h * 0.8, x + w * 0.9, y + h * 0.3
    cr.move_to(x0 + 6, y0 + 10)
    cr.line_to(x1 + 6, y1 + 10)
    cr.set_source_rgba(0.3, 0.2, 0.1, 0.25)
    cr.set_line_width(14)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()
    cr.move_to(x0, y0)
    cr.line_to(x1, y1)
    cr.curve_to(x1 + w * 0.08, y1 - h * 0.05, x1 + w * 0.1, y1 - h * 0.28, x1 + w * 0.02, y1 - h * 0.3)
    set_src(cr, "#c0392b")
    cr.set_line_width(12)
    cr.stroke()
    cr.move_to(x0, y0)
    cr.line_to(x1, y1)
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.set_line_width(3)
    cr.stroke()
    cr.move_to(x0, y0)
    cr.line_to(x0 - w * 0.05, y0 + h * 0.12)
    set_src(cr, "#8a2a20")
    cr.set_line_width(10)
    cr.stroke()


def deck(cr, b, p):
    """A raised wooden deck carrying a low shelf (left) and a shed door (right)."""
    x, y, w, h = b
    _ground_shadow(cr, b, 1.0, 0.22)
    top = y + h * 0.72
    cr.rectangle(x, top, w, h * 0.06)
    set_src(cr, "wood")
    cr.fill()
    for i in range(6):
        cr.rectangle(x + w * (0.03 + i * 0.19), top + h * 0.06, 12, h * 0.22)
    set_src(cr, "wood_dark")
    cr.fill()
    # shed on the deck
    sx, sw = x + w * 0.45, w * 0.52
    _planks(cr, sx, y + h * 0.08, sw, top - y - h * 0.08, "#e8d5b0", 7, vertical=True, line="#a08660")
    poly_path(cr, [(sx - 15, y + h * 0.1), (sx + sw / 2, y - h * 0.02), (sx + sw + 15, y + h * 0.1)])
    set_src(cr, "teal_dark")
    cr.fill()
    dx, dw = sx + sw * 0.3, sw * 0.45
    cr.rectangle(dx, y + h * 0.2, dw, top - y - h * 0.2)
    set_src(cr, "#7a9aa0" if not p.get("door_open") else "#2a2420")
    cr.fill_preserve()
    _outline(cr, "#2f4a50", 3)
    cr.arc(dx + dw * 0.85, y + h * 0.48, 5, 0, 2 * math.pi)
    set_src(cr, "gold")
    cr.fill()
    # low shelf on the left of the deck
    lx, lw, lh = x + w * 0.05, w * 0.33, h * 0.3
    _planks(cr, lx, top - lh, lw, lh, "#b98552", 3)
    cr.rectangle(lx, top - lh, lw, lh)
    _outline(cr, "#6e4522", 3)
    rrect_path(cr, lx + lw * 0.35, top - lh * 0.62, lw * 0.3, lh * 0.24, 4)
    set_src(cr, "#5a6670")
    cr.fill()


def rock_hole(cr, b, p):
    """A dug hole in the sand (under a moved rock)."""
    x, y, w, h = b
    _ellipse(cr, x + w / 2, y + h / 2, w / 2, h / 2)
    cr.set_source(rgrad(x + w / 2, y + h / 2, 0, w / 2, [(0, "#6a5030"), (0.8, "#a08050"), (1, "#d9b77e")]))
    cr.fill()


def wedge_log(cr, b, p):
    """A log pushed under the rock's edge as a lever point."""
    log(cr, b, {})


# ---------------------------------------------------------------- resort furniture

def window(cr, b, p):
    """A wide window onto the beach at noon, with a frame and mullions."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "sky"), (0.5, "#d8f3f7"), (0.5, "sea"), (0.8, "sea_light"),
                                   (0.8, "sand"), (1, "sand_dark")]))
    cr.fill()
    cloud(cr, x + w * 0.3, y + h * 0.18, h * 0.08, "#ffffffd0")
    cloud(cr, x + w * 0.75, y + h * 0.26, h * 0.06, "#ffffffd0")
    if p.get("palm", True):
        _palm(cr, x + w * 0.85, y + h * 0.95, h * 0.7, -0.15, "#8a6240", "palm", 5)
    if p.get("bird"):
        bx, by = x + w * p["bird"][0], y + h * p["bird"][1]
        cr.move_to(bx - 14, by)
        cr.curve_to(bx - 7, by - 8, bx - 2, by - 4, bx, by)
        cr.curve_to(bx + 2, by - 4, bx + 7, by - 8, bx + 14, by)
        set_src(cr, "#2a3a44")
        cr.set_line_width(3)
        cr.stroke()
    n = int(p.get("panes", 3))
    for i in range(1, n):
        cr.rectangle(x + w * i / n - 5, y, 10, h)
    set_src(cr, "#f6efe0")
    cr.fill()
    cr.rectangle(x, y, w, h)
    set_src(cr, "#f6efe0")
    cr.set_line_width(18)
    cr.stroke()
    cr.rectangle(x - 12, y + h + 6, w + 24, 14)
    set_src(cr, "wood_dark")
    cr.fill()


def deck_chairs(cr, b, p):
    """Two deck chairs with a small side box (left) and a low table between."""
    x, y, w, h = b
    _ground_shadow(cr, b, 1.0, 0.25)
    for fx in (0.28, 0.78):
        cx = x + w * fx
        cw = w * 0.3
        # back rest, seat and legs
        poly_path(cr, [(cx - cw * 0.5, y + h * 0.3), (cx - cw * 0.1, y + h * 0.3),
                       (cx + cw * 0.12, y + h * 0.7), (cx - cw * 0.28, y + h * 0.7)])
        set_src(cr, "#ffffff")
        cr.fill_preserve()
        _outline(cr, "wood_dark", 4)
        for k in range(3):
            poly_path(cr, [(cx - cw * (0.44 - k * 0.11), y + h * 0.3),
                           (cx - cw * (0.39 - k * 0.11), y + h * 0.3),
                           (cx - cw * (0.17 - k * 0.11), y + h * 0.7),
                           (cx - cw * (0.22 - k * 0.11), y + h * 0.7)])
            set_src(cr, "teal")
            cr.fill()
        poly_path(cr, [(cx - cw * 0.28, y + h * 0.7), (cx + cw * 0.5, y + h * 0.66),
                       (cx + cw * 0.55, y + h * 0.74), (cx - cw * 0.28, y + h * 0.78)])
        set_src(cr, "#f4f4f4")
        cr.fill_preserve()
        _outline(cr, "wood_dark", 4)
        for lx in (-0.26, 0.5):
            cr.move_to(cx + cw * lx, y + h * 0.76)
            cr.line_to(cx + cw * lx, y + h * 0.98)
        set_src(cr, "wood_dark")
        cr.set_line_width(7)
        cr.stroke()
    # side box at the far left
    bx, bw, bh = x + w * 0.0, w * 0.13, h * 0.26
    _planks(cr, bx, y + h - bh, bw, bh, "#b98552", 3)
    cr.rectangle(bx, y + h - bh, bw, bh)
    _outline(cr, "#6e4522", 3)
    # low round table in the middle
    tx = x + w * 0.53
    cr.rectangle(tx - 6, y + h * 0.78, 12, h * 0.2)
    set_src(cr, "wood_dark")
    cr.fill()
    _ellipse(cr, tx, y + h * 0.78, w * 0.09, h * 0.04)
    set_src(cr, "wood")
    cr.fill_preserve()
    _outline(cr, "wood_dark", 3)


def dial_chest(cr, b, p):
    """A tall chest of drawers whose middle row carries five small dials."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    cr.rectangle(x, y, w, h * 0.96)
    cr.set_source(vgrad(y, y + h, [(0, "#b98552"), (1, "#8a5a30")]))
    cr.fill_preserve()
    _outline(cr, "#4a2e14", 4)
    for k in range(3):
        yy = y + h * (0.06 + k * 0.3)
        cr.rectangle(x + w * 0.07, yy, w * 0.86, h * 0.26)
        _outline(cr, "#4a2e14", 3)
    for i in range(5):
        cx = x + w * (0.18 + i * 0.16)
        cr.arc(cx, y + h * 0.49, w * 0.05, 0, 2 * math.pi)
        set_src(cr, "#e9e2d0")
        cr.fill_preserve()
        _outline(cr, "#3a2a1a", 2)
    for yy in (0.19, 0.79):
        rrect_path(cr, x + w * 0.4, y + h * yy - 5, w * 0.2, 10, 5)
        set_src(cr, "gold_dark")
        cr.fill()
    cr.rectangle(x + w * 0.05, y + h * 0.96, 10, h * 0.04)
    cr.rectangle(x + w * 0.95 - 10, y + h * 0.96, 10, h * 0.04)
    set_src(cr, "#4a2e14")
    cr.fill()


def vase(cr, b, p):
    """A tall vase with palm-leaf stems on a little stand."""
    x, y, w, h = b
    _ground_shadow(cr, b, 0.8)
    cx = x + w / 2
    st = y + h * 0.8
    cr.rectangle(cx - w * 0.35, st, w * 0.7, h * 0.04)
    cr.rectangle(cx - w * 0.3, st, 8, h * 0.2)
    cr.rectangle(cx + w * 0.3 - 8, st, 8, h * 0.2)
    set_src(cr, "wood_dark")
    cr.fill()
    vt = y + h * 0.4
    for k in range(6):
        a = math.radians(-130 + k * 16)
        cr.move_to(cx, vt + 10)
        cr.curve_to(cx + math.cos(a) * w * 0.2, vt - h * 0.15, cx + math.cos(a) * w * 0.5,
                    y + h * 0.05 + k * 6, cx + math.cos(a) * w * 0.55, y + h * 0.04 + (k % 3) * 20)
        set_src(cr, mix("palm", "palm_dark", (k % 2) * 0.6))
        cr.set_line_width(6)
        cr.stroke()
    cr.move_to(cx - w * 0.12, vt)
    cr.curve_to(cx - w * 0.42, vt + h * 0.14, cx - w * 0.32, st - h * 0.05, cx - w * 0.16, st)
    cr.line_to(cx + w * 0.16, st)
    cr.curve_to(cx + w * 0.32, st - h * 0.05, cx + w * 0.42, vt + h * 0.14, cx + w * 0.12, vt)
    cr.close_path()
    cr.set_source(cairo.LinearGradient(cx - w * 0.4, 0, cx + w * 0.4, 0))
    g = cairo.LinearGradient(cx - w * 0.4, 0, cx + w * 0.4, 0)
    for off, c in ((0, "#0d6f7a"), (0.35, "#66cfd6"), (1, "#0a4a52")):
        g.add_color_stop_rgba(off, *rgba(c))
    cr.set_source(g)
    cr.fill_preserve()
    _outline(cr, "#073039", 3)
    cr.move_to(cx - w * 0.3, vt + h * 0.2)
    cr.curve_to(cx - w * 0.1, vt + h * 0.25, cx + w * 0.1, vt + h * 0.15, cx + w * 0.3, vt + h * 0.2)
    set_src(cr, "#ffffffaa")
    cr.set_line_width(3)
    cr.stroke()


def fridge(cr, b, p):
    """A small retro fridge with a number lock on the door."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    rrect_path(cr, x, y, w, h * 0.97, 22)
    cr.set_source(cairo.LinearGradient(x, 0, x + w, 0))
    g = cairo.LinearGradient(x, 0, x + w, 0)
    for off, c in ((0, "#cfe9e6"), (0.4, "#f4fbfa"), (1, "#a9ccc8")):
        g.add_color_stop_rgba(off, *rgba(c))
    cr.set_source(g)
    cr.fill_preserve()
    _outline(cr, "#4a6a68", 4)
    cr.move_to(x + 6, y + h * 0.3)
    cr.line_to(x + w - 6, y + h * 0.3)
    _outline(cr, "#4a6a68", 3)
    rrect_path(cr, x + w * 0.82, y + h * 0.36, w * 0.07, h * 0.2, 5)
    rrect_path(cr, x + w * 0.82, y + h * 0.08, w * 0.07, h * 0.14, 5)
    set_src(cr, "#8a9a9a")
    cr.fill()
    rrect_path(cr, x + w * 0.3, y + h * 0.42, w * 0.36, h * 0.08, 6)
    set_src(cr, "#24404a")
    cr.fill()
    for i in range(3):
        text(cr, "0", x + w * (0.36 + i * 0.12), y + h * 0.46, h * 0.05, "#8fe3e6", family="DejaVu Sans Mono")
    cr.rectangle(x + w * 0.1, y + h * 0.97, 10, h * 0.03)
    cr.rectangle(x + w * 0.9 - 10, y + h * 0.97, 10, h * 0.03)
    set_src(cr, "#4a4a4a")
    cr.fill()


def stand(cr, b, p):
    """An umbrella stand; with pole=True a long pole leans in it."""
    x, y, w, h = b
    cx = x + w / 2
    if p.get("pole", True):
        cr.move_to(cx - w * 0.05, y + h * 0.85)
        cr.line_to(cx + w * 0.12, y + h * 0.02)
        set_src(cr, "#7a8a90")
        cr.set_line_width(12)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
        cr.move_to(cx - w * 0.05, y + h * 0.85)
        cr.line_to(cx + w * 0.12, y + h * 0.02)
        set_src(cr, "#ffffff88")
        cr.set_line_width(3)
        cr.stroke()
        cr.arc(cx + w * 0.12, y + h * 0.02, 10, 0, 2 * math.pi)
        set_src(cr, "coral")
        cr.fill()
    _ground_shadow(cr, Box(x + w * 0.15, y, w * 0.7, h), 1.0)
    top = y + h * 0.62
    poly_path(cr, [(cx - w * 0.3, top), (cx + w * 0.3, top), (cx + w * 0.24, y + h), (cx - w * 0.24, y + h)])
    cr.set_source(vgrad(top, y + h, [(0, "#e6c88a"), (1, "#b08a4a")]))
    cr.fill_preserve()
    _outline(cr, "#6e4522", 3)
    for k in range(4):
        cr.move_to(cx - w * 0.28 + k * 2, top + (y + h - top) * (k + 1) / 5)
        cr.line_to(cx + w * 0.28 - k * 2, top + (y + h - top) * (k + 1) / 5)
    _outline(cr, "#8a6a3a", 2)
    _ellipse(cr, cx, top, w * 0.3, 8)
    set_src(cr, "#5a3a1a")
    cr.fill()


def safe(cr, b, p):
    """A safe on a pedestal: a round head with a socket on top, a shutter, the doors."""
    x, y, w, h = b
    _ground_shadow(cr, b, 1.0, 0.3)
    body_t = y + h * 0.36
    rrect_path(cr, x, body_t, w, h * 0.62, 10)
    cr.set_source(cairo.LinearGradient(x, 0, x + w, 0))
    g = cairo.LinearGradient(x, 0, x + w, 0)
    for off, c in ((0, "#4a5a64"), (0.4, "#7f929e"), (1, "#34414a")):
        g.add_color_stop_rgba(off, *rgba(c))
    cr.set_source(g)
    cr.fill_preserve()
    _outline(cr, "#1f282e", 4)
    # small upper door and the large lower door
    cr.rectangle(x + w * 0.12, body_t + h * 0.05, w * 0.76, h * 0.16)
    _outline(cr, "#1f282e", 3)
    cr.rectangle(x + w * 0.12, body_t + h * 0.26, w * 0.76, h * 0.3)
    _outline(cr, "#1f282e", 3)
    cr.arc(x + w * 0.72, body_t + h * 0.41, w * 0.08, 0, 2 * math.pi)
    set_src(cr, "gold")
    cr.fill()
    # head: a round socket on a neck
    hx, hy, hr = x + w / 2, y + h * 0.17, w * 0.3
    cr.rectangle(hx - w * 0.12, hy, w * 0.24, body_t - hy)
    set_src(cr, "#5a6a74")
    cr.fill()
    cr.arc(hx, hy, hr, 0, 2 * math.pi)
    cr.set_source(rgrad(hx - hr * 0.3, hy - hr * 0.3, 0, hr * 1.2, [(0, "#a9bac4"), (1, "#3a4750")]))
    cr.fill_preserve()
    _outline(cr, "#1f282e", 3)
    cr.arc(hx, hy, hr * 0.55, 0, 2 * math.pi)
    set_src(cr, "#1c2328")
    cr.fill()
    if p.get("glass"):
        cr.arc(hx, hy, hr * 0.5, 0, 2 * math.pi)
        cr.set_source(rgrad(hx - 5, hy - 5, 0, hr * 0.5, [(0, "#e8fbff"), (1, "#7fc9e0")]))
        cr.fill()
        cr.arc(hx - hr * 0.15, hy - hr * 0.15, hr * 0.12, 0, 2 * math.pi)
        set_src(cr, "#ffffff")
        cr.fill()
    if p.get("gear"):
        _gear_path(cr, hx, hy, hr * 0.5, 10)
        set_src(cr, "gold")
        cr.fill_preserve()
        _outline(cr, "gold_dark", 2)
        cr.arc(hx, hy, hr * 0.14, 0, 2 * math.pi)
        set_src(cr, "#5a4a20")
        cr.fill()
    # shutter over the small door: closed plate or rolled up
    sx, sy, sw, sh = x + w * 0.1, body_t + h * 0.04, w * 0.8, h * 0.18
    if p.get("shutter_open"):
        cr.rectangle(sx + 4, sy + 4, sw - 8, sh - 8)
        set_src(cr, "#20282d")
        cr.fill()
        cr.arc(x + w * 0.5, sy + sh / 2, w * 0.06, 0, 2 * math.pi)
        set_src(cr, "#b0bcc4")
        cr.fill()
        cr.rectangle(sx, sy - 6, sw, 10)
        set_src(cr, "#9aa8b0")
        cr.fill()
    else:
        for k in range(5):
            cr.rectangle(sx, sy + sh * k / 5, sw, sh / 5 - 2)
            set_src(cr, mix("#9aa8b0", "#000000", 0.08 * (k % 2)))
            cr.fill()


def _gear_path(cr, cx, cy, r, teeth):
    for i in range(teeth * 2):
        a0 = 2 * math.pi * i / (teeth * 2)
        a1 = 2 * math.pi * (i + 1) / (teeth * 2)
        rr = r if i % 2 == 0 else r * 0.78
        if i == 0:
            cr.move_to(cx + rr * math.cos(a0), cy + rr * math.sin(a0))
        cr.line_to(cx + rr * math.cos(a0), cy + rr * math.sin(a0))
        cr.line_to(cx + rr * math.cos(a1), cy + rr * math.sin(a1))
    cr.close_path()


def steps(cr, b, p):
    """Stone steps rising away from the viewer; n treads."""
    x, y, w, h = b
    n = int(p.get("n", 4))
    for k in range(n):
        t0 = k / n
        inset = w * 0.07 * k
        yy = y + h - h * (k + 1) / n
        cr.rectangle(x + inset, yy, w - 2 * inset, h / n)
        set_src(cr, mix("#c9c2b4", "#ffffff", 0.08 * k))
        cr.fill_preserve()
        _outline(cr, "#7a7468", 3)
        cr.rectangle(x + inset, yy, w - 2 * inset, h / n * 0.22)
        set_src(cr, "#e8e2d4")
        cr.fill()
        del t0
    if p.get("loose"):
        lx, lw = x + w * 0.3, w * 0.3
        cr.rectangle(lx, y + h - h / n + 6, lw, h / n - 12)
        _outline(cr, "#5a544a", 2)


def opening(cr, b, p):
    """An arched opening in the wall showing the sunny outside beyond the steps."""
    x, y, w, h = b
    cr.move_to(x, y + h)
    cr.line_to(x, y + w * 0.3)
    cr.curve_to(x, y - w * 0.05, x + w, y - w * 0.05, x + w, y + w * 0.3)
    cr.line_to(x + w, y + h)
    cr.close_path()
    cr.save()
    cr.clip_preserve()
    cr.set_source(vgrad(y, y + h, [(0, "sky_top"), (0.55, "sky"), (0.56, "#7fbf7a"), (1, "#5a9a5a")]))
    cr.fill_preserve()
    cloud(cr, x + w * 0.3, y + h * 0.25, h * 0.08, "#ffffffd0")
    # the gate seen far off
    gx, gw = x + w * 0.38, w * 0.24
    cr.rectangle(gx, y + h * 0.38, gw, h * 0.2)
    set_src(cr, "wood")
    cr.fill()
    cr.restore()
    set_src(cr, "#8a7a64")
    cr.set_line_width(16)
    cr.stroke()


def stone_tablet(cr, b, p):
    """An upright stone with four round slots."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    cr.move_to(x + w * 0.08, y + h)
    cr.line_to(x + w * 0.1, y + h * 0.12)
    cr.curve_to(x + w * 0.2, y, x + w * 0.8, y, x + w * 0.9, y + h * 0.12)
    cr.line_to(x + w * 0.92, y + h)
    cr.close_path()
    cr.set_source(rgrad(x + w * 0.35, y + h * 0.3, 5, h * 0.9, [(0, "#c8c4bc"), (1, "#6f6a62")]))
    cr.fill_preserve()
    _outline(cr, "#3f3a34", 4)
    for k in range(4):
        cr.arc(x + w / 2, y + h * (0.2 + k * 0.18), w * 0.16, 0, 2 * math.pi)
        set_src(cr, "#3a352f")
        cr.fill()


def door(cr, b, p):
    """A framed wooden door; open=True shows the room beyond and the leaf swung in."""
    x, y, w, h = b
    fr = 16
    cr.rectangle(x - fr, y - fr, w + 2 * fr, h + fr)
    set_src(cr, "wood_dark")
    cr.fill()
    if p.get("open"):
        beyond = p.get("beyond", "#3a4a5a")
        cr.rectangle(x, y, w, h)
        cr.set_source(vgrad(y, y + h, [(0, mix(beyond, "#000000", 0.3)), (0.7, beyond), (1, mix(beyond, "#000000", 0.4))]))
        cr.fill()
        # a glimpse of the next room: a clock and a desk lamp glow
        cr.rectangle(x + w * 0.15, y + h * 0.25, w * 0.16, h * 0.5)
        set_src(cr, "#6e4522")
        cr.fill()
        cr.arc(x + w * 0.23, y + h * 0.34, w * 0.06, 0, 2 * math.pi)
        set_src(cr, "#f0e6d0")
        cr.fill()
        cr.arc(x + w * 0.7, y + h * 0.5, w * 0.25, 0, 2 * math.pi)
        cr.set_source(rgrad(x + w * 0.7, y + h * 0.5, 0, w * 0.25, [(0, "#ffe9a066"), (1, "#ffe9a000")]))
        cr.fill()
        # leaf swung out towards the viewer on the right
        lx = x + w
        lw = p.get("leaf_w", w * 0.5)
        poly_path(cr, [(lx, y), (lx + lw, y - h * 0.06), (lx + lw, y + h + h * 0.06), (lx, y + h)])
        cr.set_source(hgrad_leaf(lx, lx + lw))
        cr.fill_preserve()
        _outline(cr, "#4a2e14", 3)
        kx, ky = lx + lw * 0.72, y + h * 0.5
        cr.arc(kx, ky, 14, 0, 2 * math.pi)
        set_src(cr, "gold")
        cr.fill()
        if p.get("key_stub"):
            cr.rectangle(kx - 4, ky - 4, 18, 8)
            set_src(cr, "#8a8f94")
            cr.fill()
    else:
        cr.rectangle(x, y, w, h)
        cr.set_source(vgrad(y, y + h, [(0, "#a8713f"), (1, "#8a5a30")]))
        cr.fill()
        for k in range(2):
            rrect_path(cr, x + w * 0.14, y + h * (0.07 + k * 0.47), w * 0.72, h * 0.4, 6)
            _outline(cr, "#5a3a1a", 4)
        kx, ky = x + w * 0.84, y + h * 0.52
        cr.arc(kx, ky, 14, 0, 2 * math.pi)
        set_src(cr, "gold")
        cr.fill()
        cr.rectangle(kx - 3, ky + 18, 6, 16)
        set_src(cr, "#2a1a0a")
        cr.fill()


def hgrad_leaf(x0, x1):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    for off, c in ((0, "#6e4522"), (1, "#b98552")):
        g.add_color_stop_rgba(off, *rgba(c))
    return g


def side_cabinet(cr, b, p):
    """A low cabinet with a high shelf above it; a capsule lies out of reach on top."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    ct = y + h * 0.55
    _planks(cr, x, ct, w, h - ct + y, "#d8c4a0", 2, line="#8a6a3a")
    cr.rectangle(x, ct, w, y + h - ct)
    _outline(cr, "#6e4522", 3)
    for k in range(2):
        cr.arc(x + w * (0.3 + 0.4 * k), ct + (y + h - ct) * 0.3, 5, 0, 2 * math.pi)
        set_src(cr, "gold_dark")
        cr.fill()
    # high wall shelf with a capsule on it
    sy = y + h * 0.08
    cr.rectangle(x + w * 0.05, sy, w * 0.9, 12)
    set_src(cr, "wood_dark")
    cr.fill()
    rrect_path(cr, x + w * 0.55, sy - 26, w * 0.2, 26, 13)
    set_src(cr, "coral")
    cr.fill()
    for k in range(3):
        rrect_path(cr, x + w * (0.12 + 0.1 * k), sy - 60 + k * 6, w * 0.08, 60 - k * 6, 2)
        set_src(cr, ["#2f7fe0", "#3dbb5a", "#f5c21b"][k])
        cr.fill()


def table(cr, b, p):
    """A side table with a cloth; items stand on top (the glass is a part)."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    tt = y + h * 0.42
    for fx in (0.12, 0.84):
        cr.rectangle(x + w * fx, tt, 10, y + h - tt)
    set_src(cr, "wood_dark")
    cr.fill()
    cr.rectangle(x, tt - 10, w, 16)
    set_src(cr, "wood")
    cr.fill()
    poly_path(cr, [(x + w * 0.05, tt + 6), (x + w * 0.95, tt + 6), (x + w * 0.9, tt + h * 0.2), (x + w * 0.1, tt + h * 0.2)])
    set_src(cr, p.get("cloth", "#ffffff"))
    cr.fill()
    cr.rectangle(x + w * 0.15, tt + h * 0.28, w * 0.7, 8)
    set_src(cr, "wood_dark")
    cr.fill()


def glass(cr, b, p):
    """A drinking glass standing on the lower edge of its box."""
    x, y, w, h = b
    cr.move_to(x + w * 0.1, y)
    cr.line_to(x + w * 0.9, y)
    cr.line_to(x + w * 0.78, y + h)
    cr.line_to(x + w * 0.22, y + h)
    cr.close_path()
    set_src(cr, "#d8f4ffcc")
    cr.fill_preserve()
    _outline(cr, "#5f8fa0", 3)
    cr.move_to(x + w * 0.25, y + h * 0.15)
    cr.line_to(x + w * 0.32, y + h * 0.85)
    set_src(cr, "#ffffff")
    cr.set_line_width(4)
    cr.stroke()


def stone(cr, b, p):
    """A round grey stone standing in the corner (a doorstop)."""
    rock(cr, b, {"color": "#9a968e"})


def gear_item(cr, b, p):
    x, y, w, h = b
    _gear_path(cr, x + w / 2, y + h / 2, min(w, h) / 2, 10)
    set_src(cr, "gold")
    cr.fill_preserve()
    _outline(cr, "gold_dark", 2)


def grandfather_clock(cr, b, p):
    x, y, w, h = b
    _ground_shadow(cr, b)
    cr.rectangle(x + w * 0.15, y + h * 0.3, w * 0.7, h * 0.7)
    cr.set_source(vgrad(y, y + h, [(0, "#8a5a30"), (1, "#5a3a1a")]))
    cr.fill_preserve()
    _outline(cr, "#2a1a0a", 3)
    rrect_path(cr, x, y, w, h * 0.36, 18)
    set_src(cr, "#8a5a30")
    cr.fill_preserve()
    _outline(cr, "#2a1a0a", 3)
    cx, cy, r = x + w / 2, y + h * 0.18, w * 0.38
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    set_src(cr, "#f6efe0")
    cr.fill_preserve()
    _outline(cr, "gold_dark", 4)
    for i in range(8):
        a = 2 * math.pi * i / 8
        cr.arc(cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a), 3, 0, 2 * math.pi)
        set_src(cr, "#2a1a0a")
        cr.fill()
    for a, L in ((-1.9, 0.5), (-0.6, 0.75), (1.2, 0.8)):
        cr.move_to(cx, cy)
        cr.line_to(cx + r * L * math.cos(a), cy + r * L * math.sin(a))
        set_src(cr, "#2a1a0a")
        cr.set_line_width(3)
        cr.stroke()
    cr.rectangle(x + w * 0.3, y + h * 0.45, w * 0.4, h * 0.42)
    set_src(cr, "#2a1a0a")
    cr.fill()
    cr.move_to(cx, y + h * 0.46)
    cr.line_to(cx, y + h * 0.74)
    set_src(cr, "gold")
    cr.set_line_width(3)
    cr.stroke()
    cr.arc(cx, y + h * 0.76, w * 0.08, 0, 2 * math.pi)
    cr.fill()


def desk(cr, b, p):
    """A writing desk with a radio on top and a drawer box underneath."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    dt = y + h * 0.42
    cr.rectangle(x, dt, w, 18)
    set_src(cr, "wood")
    cr.fill()
    cr.rectangle(x + 8, dt + 18, 12, y + h - dt - 18)
    cr.rectangle(x + w - 20, dt + 18, 12, y + h - dt - 18)
    set_src(cr, "wood_dark")
    cr.fill()
    # drawer box low on the right
    bx, bw = x + w * 0.62, w * 0.3
    _planks(cr, bx, y + h * 0.74, bw, h * 0.26, "#b98552", 2)
    cr.rectangle(bx, y + h * 0.74, bw, h * 0.26)
    _outline(cr, "#6e4522", 3)
    # radio
    rx, ry, rw, rh = x + w * 0.22, y + h * 0.16, w * 0.56, h * 0.26
    rrect_path(cr, rx, ry, rw, rh, 12)
    set_src(cr, "#c94f3a")
    cr.fill_preserve()
    _outline(cr, "#5a2018", 3)
    rrect_path(cr, rx + rw * 0.08, ry + rh * 0.18, rw * 0.4, rh * 0.3, 4)
    set_src(cr, "#24404a")
    cr.fill()
    for i in range(9):
        cr.arc(rx + rw * (0.6 + (i % 3) * 0.11), ry + rh * (0.25 + (i // 3) * 0.24), 5, 0, 2 * math.pi)
        set_src(cr, "#f6efe0")
        cr.fill()
    cr.move_to(rx + rw * 0.85, ry)
    cr.line_to(rx + rw * 1.1, ry - h * 0.14)
    set_src(cr, "#8a8f94")
    cr.set_line_width(3)
    cr.stroke()
    # a lamp on the left
    cr.move_to(x + w * 0.1, dt)
    cr.line_to(x + w * 0.1, y + h * 0.1)
    set_src(cr, "#3a2a1a")
    cr.set_line_width(4)
    cr.stroke()
    poly_path(cr, [(x + w * 0.02, y + h * 0.12), (x + w * 0.18, y + h * 0.12), (x + w * 0.14, y + h * 0.02), (x + w * 0.06, y + h * 0.02)])
    set_src(cr, "#e9d3a0")
    cr.fill()


def tv(cr, b, p):
    """An old television on a low cabinet."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    cab = y + h * 0.68
    _planks(cr, x + w * 0.05, cab, w * 0.9, y + h - cab, "#8a5a30", 2)
    rrect_path(cr, x + w * 0.08, y + h * 0.12, w * 0.84, h * 0.56, 18)
    set_src(cr, "#4a4036")
    cr.fill_preserve()
    _outline(cr, "#1f1a14", 3)
    rrect_path(cr, x + w * 0.14, y + h * 0.18, w * 0.56, h * 0.44, 22)
    cr.set_source(rgrad(x + w * 0.42, y + h * 0.4, 5, w * 0.4, [(0, "#5a6a70"), (1, "#1f2a2e")]))
    cr.fill()
    for k in range(2):
        cr.arc(x + w * 0.8, y + h * (0.28 + 0.14 * k), w * 0.04, 0, 2 * math.pi)
        set_src(cr, "#c9c2b4")
        cr.fill()
    for s in (-1, 1):
        cr.move_to(x + w * 0.5, y + h * 0.12)
        cr.line_to(x + w * (0.5 + 0.2 * s), y)
    set_src(cr, "#8a8f94")
    cr.set_line_width(3)
    cr.stroke()


def scale_table(cr, b, p):
    """A long table with a balance scale on it."""
    x, y, w, h = b
    table(cr, Box(x, y + h * 0.3, w, h * 0.7), {"cloth": "#cfe9e6"})
    tt = y + h * 0.3 + h * 0.7 * 0.42 - 10
    cx = x + w * 0.6
    cr.rectangle(cx - 5, tt - h * 0.24, 10, h * 0.24)
    set_src(cr, "gold_dark")
    cr.fill()
    cr.move_to(cx - w * 0.28, tt - h * 0.22)
    cr.line_to(cx + w * 0.28, tt - h * 0.22)
    set_src(cr, "gold_dark")
    cr.set_line_width(5)
    cr.stroke()
    for s in (-1, 1):
        px = cx + s * w * 0.26
        cr.move_to(px, tt - h * 0.22)
        cr.line_to(px, tt - h * 0.1)
        cr.stroke()
        _ellipse(cr, px, tt - h * 0.09, w * 0.1, h * 0.02, half=True)
        set_src(cr, "gold")
        cr.fill()
        set_src(cr, "gold_dark")


def hint_board(cr, b, p):
    """A small notice board on a post."""
    x, y, w, h = b
    _ground_shadow(cr, b)
    cr.rectangle(x + w * 0.45, y + h * 0.5, w * 0.1, h * 0.5)
    set_src(cr, "wood_dark")
    cr.fill()
    rrect_path(cr, x, y, w, h * 0.58, 8)
    set_src(cr, "wood")
    cr.fill_preserve()
    _outline(cr, "#4a2e14", 4)
    rrect_path(cr, x + w * 0.08, y + h * 0.07, w * 0.84, h * 0.44, 4)
    set_src(cr, "#fffaf0")
    cr.fill()
    for k in range(3):
        cr.move_to(x + w * 0.15, y + h * (0.16 + 0.12 * k))
        cr.line_to(x + w * (0.85 - 0.15 * k), y + h * (0.16 + 0.12 * k))
    set_src(cr, "#8a8f94")
    cr.set_line_width(4)
    cr.stroke()


def gate(cr, b, p):
    """The escape gate: two stone pillars, a barred wooden gate, a control box at the right."""
    x, y, w, h = b
    _ground_shadow(cr, b, 1.05, 0.3)
    pw = w * 0.11
    for px in (x, x + w * 0.78 - pw):
        cr.rectangle(px, y + h * 0.05, pw, h * 0.95)
        cr.set_source(vgrad(y, y + h, [(0, "#d4ccbc"), (1, "#9a9284")]))
        cr.fill_preserve()
        _outline(cr, "#5a544a", 3)
        cr.rectangle(px - 6, y, pw + 12, h * 0.07)
        set_src(cr, "#bab2a2")
        cr.fill()
    gx0, gx1 = x + pw, x + w * 0.78 - pw
    cr.rectangle(gx0, y + h * 0.12, gx1 - gx0, 16)
    cr.rectangle(gx0, y + h * 0.55, gx1 - gx0, 16)
    cr.rectangle(gx0, y + h * 0.9, gx1 - gx0, 16)
    set_src(cr, "wood_dark")
    cr.fill()
    for i in range(8):
        bx = gx0 + (gx1 - gx0) * (i + 0.5) / 8
        cr.rectangle(bx - 7, y + h * 0.1, 14, h * 0.88)
    set_src(cr, "wood")
    cr.fill()
    cr.arc((gx0 + gx1) / 2, y + h * 0.6, 16, 0, 2 * math.pi)
    set_src(cr, "gold")
    cr.fill()
    # control box on a post at the right
    ex = x + w * 0.84
    cr.rectangle(ex + w * 0.06, y + h * 0.55, 12, h * 0.45)
    set_src(cr, "#5a6670")
    cr.fill()
    rrect_path(cr, ex, y + h * 0.3, w * 0.15, h * 0.26, 8)
    set_src(cr, "#6f7c86")
    cr.fill_preserve()
    _outline(cr, "#2f383e", 3)
    cr.arc(ex + w * 0.12, y + h * 0.43, 5, 0, 2 * math.pi)
    set_src(cr, "gold")
    cr.fill()


def wall_hill(cr, b, p):
    """A green hill with a path, behind the gate."""
    x, y, w, h = b
    cr.move_to(x, y + h)
    cr.curve_to(x + w * 0.2, y, x + w * 0.6, y - h * 0.1, x + w, y + h * 0.3)
    cr.line_to(x + w, y + h)
    cr.close_path()
    cr.set_source(vgrad(y, y + h, [(0, "#7fbf7a"), (1, "#4f8f4a")]))
    cr.fill()


def hedge(cr, b, p):
    """A stone wall topped with a hedge, right across its box."""
    x, y, w, h = b
    cr.rectangle(x, y + h * 0.3, w, h * 0.7)
    set_src(cr, "#c9c2b4")
    cr.fill()
    rng = _rng(p, 3)
    for r in range(4):
        for c in range(12):
            bx = x + (c + (0.5 if r % 2 else 0)) * w / 11 - 10
            cr.rectangle(bx, y + h * 0.3 + r * h * 0.17, w / 11 - 6, h * 0.15)
            set_src(cr, mix("#b0a898", "#ffffff", rng.uniform(0, 0.25)))
            cr.fill()
    for i in range(16):
        cr.arc(x + w * i / 15, y + h * 0.3, h * 0.2, 0, 2 * math.pi)
        set_src(cr, mix("palm", "palm_dark", (i % 3) / 3))
        cr.fill()


def counter_close(cr, b, p):
    """The bar counter seen close: the bottle shelf behind, the planked front, three stools."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h * 0.3)
    set_src(cr, "#7a5838")
    cr.fill()
    cr.rectangle(x, y + h * 0.15, w, h * 0.025)
    set_src(cr, "wood_dark")
    cr.fill()
    for i in range(11):
        bx = x + w * (0.04 + i * 0.088)
        col = ["#2f8f5a", "#c0392b", "#e0a020", "#2f7fe0"][i % 4]
        rrect_path(cr, bx, y + h * (0.05 + 0.01 * (i % 3)), w * 0.045, h * (0.1 - 0.01 * (i % 3)), 5)
        set_src(cr, col)
        cr.fill()
    _planks(cr, x, y + h * 0.3, w, h * 0.55, "#b98552", 9, vertical=True)
    cr.rectangle(x - 10, y + h * 0.26, w + 20, h * 0.06)
    set_src(cr, "wood_dark")
    cr.fill()
    for fx in (1 / 6.0, 0.5, 5 / 6.0):
        sx = x + w * fx
        cr.move_to(sx, y + h * 0.9)
        cr.line_to(sx, y + h)
        set_src(cr, "#5a6670")
        cr.set_line_width(12)
        cr.stroke()
        _ellipse(cr, sx, y + h * 0.9, w * 0.12, h * 0.03)
        set_src(cr, "coral")
        cr.fill_preserve()
        _outline(cr, "coral_dark", 3)


def lock_box(cr, b, p):
    """A metal box with three push buttons and a slot, set into a front."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, 8)
    set_src(cr, "#6f7c86")
    cr.fill_preserve()
    _outline(cr, "#2f383e", 4)
    for i in range(3):
        cr.arc(x + w * (0.25 + 0.25 * i), y + h * 0.66, min(w, h) * 0.08, 0, 2 * math.pi)
        set_src(cr, "#2f383e")
        cr.fill()
    cr.rectangle(x + w * 0.3, y + h * 0.18, w * 0.4, h * 0.16)
    set_src(cr, "#24404a")
    cr.fill()


def hatch(cr, b, p):
    """A square floor hatch with a ring, set in the sand."""
    x, y, w, h = b
    poly_path(cr, [(x + w * 0.12, y), (x + w * 0.88, y), (x + w, y + h), (x, y + h)])
    set_src(cr, "#7a5838")
    cr.fill_preserve()
    _outline(cr, "#3d2c1e", 4)
    for k in range(1, 4):
        cr.move_to(x + w * (0.12 - 0.12 * k / 4), y + h * k / 4)
        cr.line_to(x + w * (0.88 + 0.12 * k / 4), y + h * k / 4)
    _outline(cr, "#3d2c1e", 2)
    _ellipse(cr, x + w / 2, y + h * 0.55, w * 0.09, h * 0.06)
    set_src(cr, "#8a8f94")
    cr.set_line_width(5)
    cr.stroke()


def frame_picture(cr, b, p):
    """A framed painting of the bay on the wall."""
    x, y, w, h = b
    cr.rectangle(x + 6, y + 8, w, h)
    cr.set_source_rgba(0, 0, 0, 0.18)
    cr.fill()
    cr.rectangle(x, y, w, h)
    set_src(cr, p.get("frame", "wood_dark"))
    cr.fill()
    m = max(8, min(w, h) * 0.08)
    ix, iy, iw, ih = x + m, y + m, w - 2 * m, h - 2 * m
    cr.rectangle(ix, iy, iw, ih)
    cr.set_source(vgrad(iy, iy + ih, [(0, "sky_top"), (0.55, "#d8f3f7"), (0.55, "sea"), (0.78, "sea_light"),
                                      (0.78, "sand"), (1, "sand_dark")]))
    cr.fill()
    cr.arc(ix + iw * p.get("sun_x", 0.7), iy + ih * 0.28, min(iw, ih) * 0.1, 0, 2 * math.pi)
    set_src(cr, "sun")
    cr.fill()
    cr.save()
    cr.rectangle(ix, iy, iw, ih)
    cr.clip()
    _palm(cr, ix + iw * 0.2, iy + ih * 0.95, ih * 0.75, 0.12, "#8a6240", "palm", 9)
    cr.restore()


def wall_shelf(cr, b, p):
    """A small wall shelf with a shell, a jar and a book or two."""
    x, y, w, h = b
    cr.rectangle(x, y + h - 12, w, 12)
    set_src(cr, "wood_dark")
    cr.fill()
    for fx in (0.15, 0.85):
        poly_path(cr, [(x + w * fx - 4, y + h), (x + w * fx + 4, y + h), (x + w * fx + 4, y + h + 22)])
        cr.fill()
    top = y + h - 12
    rrect_path(cr, x + w * 0.08, top - h * 0.7, w * 0.12, h * 0.7, 2)
    set_src(cr, "#2f7fe0")
    cr.fill()
    rrect_path(cr, x + w * 0.21, top - h * 0.6, w * 0.1, h * 0.6, 2)
    set_src(cr, "#c94f3a")
    cr.fill()
    rrect_path(cr, x + w * 0.45, top - h * 0.45, w * 0.16, h * 0.45, 6)
    set_src(cr, "#8fe3e6cc")
    cr.fill_preserve()
    _outline(cr, "#4a8a90", 2)
    cr.save()
    cr.translate(x + w * 0.8, top - h * 0.2)
    cr.scale(w * 0.11, h * 0.2)
    cr.arc(0, 0, 1, math.pi, 2 * math.pi)
    cr.restore()
    set_src(cr, "#ffd2b8")
    cr.fill()


def rug(cr, b, p):
    """An oval woven rug on the floor."""
    x, y, w, h = b
    for k, col in enumerate((p.get("color", "teal"), "#f6efe0", p.get("color", "teal"))):
        _ellipse(cr, x + w / 2, y + h / 2, w / 2 * (1 - 0.12 * k), h / 2 * (1 - 0.2 * k))
        set_src(cr, col)
        cr.fill()


def stool(cr, b, p):
    """A bar stool seen close and from a little above: the round seat on its pole."""
    x, y, w, h = b
    _ground_shadow(cr, b, 0.8, 0.3)
    cx = x + w / 2
    seat_h = h * 0.22
    cr.rectangle(cx - w * 0.05, y + seat_h * 0.5, w * 0.1, h * 0.8)
    g = cairo.LinearGradient(cx - w * 0.05, 0, cx + w * 0.05, 0)
    for off, c in ((0, "#3e474e"), (0.4, "#9aa6ae"), (1, "#2f383e")):
        g.add_color_stop_rgba(off, *rgba(c))
    cr.set_source(g)
    cr.fill()
    _ellipse(cr, cx, y + h * 0.97, w * 0.3, h * 0.03)
    set_src(cr, "#5a6670")
    cr.fill()
    # the seat: its side, then its top
    cr.rectangle(x, y + seat_h * 0.5, w, seat_h * 0.35)
    set_src(cr, "coral_dark")
    cr.fill()
    _ellipse(cr, cx, y + seat_h * 0.85, w / 2, seat_h * 0.5, half=True)
    set_src(cr, "coral_dark")
    cr.fill()
    _ellipse(cr, cx, y + seat_h * 0.5, w / 2, seat_h * 0.5)
    set_src(cr, "coral")
    cr.fill_preserve()
    _outline(cr, "coral_dark", 3)
    _ellipse(cr, cx - w * 0.12, y + seat_h * 0.38, w * 0.22, seat_h * 0.14)
    set_src(cr, "#ffffff40")
    cr.fill()


PROPS = {
    "palm": palm, "rock": rock, "birds": birds, "sea_box": sea_box, "water_grass": water_grass,
    "shells": shells, "log": log, "log_pile": log_pile, "station": station,
    "shelf_outdoor": shelf_outdoor, "fire_pit": fire_pit, "flame": flame, "beach_bar": beach_bar,
    "drum": drum, "sand_letters": sand_letters, "metal_bar": metal_bar, "deck": deck,
    "rock_hole": rock_hole, "wedge_log": wedge_log, "window": window, "deck_chairs": deck_chairs,
    "dial_chest": dial_chest, "vase": vase, "fridge": fridge, "stand": stand, "safe": safe,
    "steps": steps, "opening": opening, "stone_tablet": stone_tablet, "door": door,
    "side_cabinet": side_cabinet, "table": table, "glass": glass, "stone": stone,
    "gear_item": gear_item, "grandfather_clock": grandfather_clock, "desk": desk, "tv": tv,
    "scale_table": scale_table, "hint_board": hint_board, "gate": gate, "wall_hill": wall_hill,
    "hedge": hedge, "counter_close": counter_close, "lock_box": lock_box, "hatch": hatch,
    "frame_picture": frame_picture, "wall_shelf": wall_shelf, "rug": rug, "stool": stool,
}
