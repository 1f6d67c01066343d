"""Painted beach scenes (photos of places) and the title logo.

A scene is described by a dict: time of day, horizon height, sun, palms, hut,
boat, gate, clouds; everything random comes from the scene's own seed.
"""
import math

import cairo
import numpy as np

from draw.core import (add_grain, canvas, mix, poly_path, rgba, rgrad, rrect_path, set_src,
                       shadow, star_path, text, vgrad, with_alpha)

SKIES = {
    "day": [(0, "sky_top"), (0.7, "sky"), (1, "#d8f3f7")],
    "dusk": [(0, "#5a4a8a"), (0.45, "#f08a6a"), (0.85, "#ffc77a"), (1, "#ffe3a3")],
    "night": [(0, "#07122b"), (0.7, "night"), (1, "#2b4777")],
}
SEAS = {
    "day": [(0, "sea_deep"), (0.5, "sea"), (1, "sea_light")],
    "dusk": [(0, "#4b4f86"), (0.5, "#c7727a"), (1, "#f3b28a")],
    "night": [(0, "#0a1a3a"), (0.6, "#173463"), (1, "#2a5580")],
}
SANDS = {
    "day": [(0, "sand"), (1, "sand_dark")],
    "dusk": [(0, "#f1c69a"), (1, "#b8875f")],
    "night": [(0, "#5d6a86"), (1, "#39425a")],
}


def _rng(seed):
    return np.random.default_rng(int(seed))


def cloud(cr, x, y, s, col):
    set_src(cr, col)
    for dx, dy, r in ((0, 0, 1.0), (0.9, 0.15, 0.8), (-0.9, 0.2, 0.75), (0.4, -0.45, 0.8), (-0.35, -0.35, 0.7)):
        cr.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
        cr.fill()


def palm(cr, x, base_y, height, lean, col_trunk, col_leaf, seed):
    rng = _rng(seed)
    top_x, top_y = x + lean * height, base_y - height
    # trunk: a tapered curved band of segments
    n = 14
    for i in range(n):
        t0, t1 = i / n, (i + 1) / n
        def pt(t):
            return (x + lean * height * (t ** 1.6), base_y - height * t)
        (x0, y0), (x1, y1) = pt(t0), pt(t1)
        w0 = 16 * (1 - 0.55 * t0) * height / 500
        cr.move_to(x0 - w0, y0)
        cr.line_to(x1 - w0 * 0.95, y1)
        cr.line_to(x1 + w0 * 0.95, y1)
        cr.line_to(x0 + w0, y0)
        cr.close_path()
        set_src(cr, mix(col_trunk, "#000000", 0.12 * (i % 2)))
        cr.fill()
    # fronds
    for k in range(7):
        a = math.radians(-170 + k * 32 + rng.uniform(-8, 8))
        L = height * rng.uniform(0.42, 0.55)
        ex, ey = top_x + L * math.cos(a), top_y + L * math.sin(a) * 0.6 + L * 0.35
        mx, my = top_x + L * 0.5 * math.cos(a), top_y + L * 0.5 * math.sin(a) * 0.6 - L * 0.12
        wdt = L * 0.16
        cr.move_to(top_x, top_y)
        cr.curve_to(mx - wdt * math.sin(a), my - wdt, ex, ey - wdt * 0.3, ex, ey)
        cr.curve_to(ex, ey + wdt * 0.1, mx + wdt * math.sin(a), my + wdt * 0.6, top_x, top_y)
        set_src(cr, mix(col_leaf, "#000000", 0.1 * (k % 2)))
        cr.fill()
    cr.arc(top_x, top_y + 4, height * 0.025, 0, 2 * math.pi)
    set_src(cr, mix(col_trunk, "#000000", 0.35))
    cr.fill()


def hut(cr, x, y, s, time):
    wall = {"day": "#f6e7c8", "dusk": "#e8b890", "night": "#4d5570"}[time]
    roof = {"day": "#b07a3c", "dusk": "#8c5a3a", "night": "#3a3248"}[time]
    cr.rectangle(x - s * 0.8, y - s * 0.9, s * 1.6, s * 0.9)
    set_src(cr, wall)
    cr.fill()
    poly_path(cr, [(x - s * 1.1, y - s * 0.85), (x, y - s * 1.7), (x + s * 1.1, y - s * 0.85)])
    set_src(cr, roof)
    cr.fill()
    win = "#ffd77a" if time == "night" else mix("teal_dark", wall, 0.3)
    for dx in (-0.45, 0.25):
        cr.rectangle(x + dx * s, y - s * 0.65, s * 0.25, s * 0.25)
        set_src(cr, win)
        cr.fill()
    cr.rectangle(x - s * 0.1, y - s * 0.55, s * 0.22, s * 0.55)
    set_src(cr, mix(roof, "#000000", 0.3))
    cr.fill()
    for dx in (-0.75, 0.7):
        cr.rectangle(x + dx * s, y, s * 0.06, s * 0.25)
        cr.fill()


def boat(cr, x, y, s, time):
    hull = {"day": "#ffffff", "dusk": "#f6d3c0", "night": "#8ea0c0"}[time]
    poly_path(cr, [(x - s, y), (x + s, y), (x + s * 0.7, y + s * 0.3), (x - s * 0.75, y + s * 0.3)])
    set_src(cr, hull)
    cr.fill()
    cr.rectangle(x - s * 0.03, y - s * 1.3, s * 0.06, s * 1.3)
    set_src(cr, "#5b4a3a")
    cr.fill()
    poly_path(cr, [(x + s * 0.05, y - s * 1.25), (x + s * 0.8, y - s * 0.1), (x + s * 0.05, y - s * 0.1)])
    set_src(cr, mix(hull, "coral", 0.35))
    cr.fill()


def gate(cr, x, y, s, time, opened):
    wood = {"day": "wood", "dusk": "#8a5a38", "night": "#3c3446"}[time]
    for dx in (-1, 1):
        cr.rectangle(x + dx * s * 0.9 - s * 0.08, y - s * 1.5, s * 0.16, s * 1.5)
        set_src(cr, wood)
        cr.fill()
    cr.rectangle(x - s * 1.05, y - s * 1.62, s * 2.1, s * 0.16)
    cr.fill()
    if not opened:
        for i in range(7):
            cr.rectangle(x - s * 0.8 + i * s * 0.25, y - s * 1.3, s * 0.08, s * 1.25)
            cr.fill()


def waves(cr, w, y0, y1, time, rng):
    foam = {"day": "#ffffffcc", "dusk": "#fff0e0aa", "night": "#c8dcff66"}[time]
    for i in range(9):
        y = y0 + (y1 - y0) * (i / 9.0) ** 1.4
        amp = 2 + i * 0.9
        cr.move_to(-10, y)
        ph = rng.uniform(0, 6.28)
        for xx in range(-10, int(w) + 20, 20):
            cr.line_to(xx, y + amp * math.sin(xx / (30 + i * 6) + ph))
        set_src(cr, with_alpha(foam, rgba(foam)[3] * (0.3 + 0.07 * i)))
        cr.set_line_width(1.5 + i * 0.35)
        cr.stroke()


def scene(desc):
    w, h = int(desc["size"][0]), int(desc["size"][1])
    time = desc.get("time", "day")
    rng = _rng(desc.get("seed", 1))
    surf, cr = canvas(w, h)
    hz = h * desc.get("horizon", 0.45)
    shore = h * desc.get("shore", 0.62)
    cr.rectangle(0, 0, w, hz + 2)
    cr.set_source(vgrad(0, hz, SKIES[time]))
    cr.fill()
    # sun or moon
    sx, sy = w * desc.get("sun", [0.72, 0.25])[0], h * desc.get("sun", [0.72, 0.25])[1]
    if time == "night":
        for _ in range(120):
            x, y = rng.uniform(0, w), rng.uniform(0, hz * 0.9)
            cr.arc(x, y, rng.uniform(0.6, 2.0), 0, 2 * math.pi)
            cr.set_source_rgba(1, 1, 1, rng.uniform(0.3, 0.9))
            cr.fill()
        cr.arc(sx, sy, 46, 0, 2 * math.pi)
        cr.set_source(rgrad(sx, sy, 10, 140, [(0, "#fffbe8"), (0.3, "#fffbe8aa"), (1, "#fffbe800")]))
        cr.fill()
        cr.arc(sx, sy, 40, 0, 2 * math.pi)
        set_src(cr, "#fff8dc")
        cr.fill()
    else:
        glow = "#fff6c8" if time == "day" else "#ffd27a"
        cr.arc(sx, sy, 260, 0, 2 * math.pi)
        cr.set_source(rgrad(sx, sy, 30, 260, [(0, with_alpha(glow, 0.9)), (1, with_alpha(glow, 0))]))
        cr.fill()
        cr.arc(sx, sy, 62 if time == "day" else 80, 0, 2 * math.pi)
        set_src(cr, "#fffdf0" if time == "day" else "#ffb44a")
        cr.fill()
    for _ in range(desc.get("clouds", 5)):
        x, y = rng.uniform(-50, w + 50), rng.uniform(hz * 0.1, hz * 0.75)
        s = rng.uniform(24, 52)
        col = {"day": "#ffffffd0", "dusk": "#ffd0b0b0", "night": "#5a6a9050"}[time]
        cloud(cr, x, y, s, col)
    # distant island
    cr.move_to(w * 0.05, hz)
    cr.curve_to(w * 0.15, hz - 40, w * 0.28, hz - 55, w * 0.38, hz)
    set_src(cr, {"day": "#4f9e8a", "dusk": "#7a5a78", "night": "#1a2a4a"}[time])
    cr.fill()
    # sea
    cr.rectangle(0, hz, w, shore - hz + 30)
    cr.set_source(vgrad(hz, shore, SEAS[time]))
    cr.fill()
    if time != "day":
        # a path of light on the water
        for i in range(26):
            y = hz + (shore - hz) * i / 26.0
            half = 8 + i * 4
            cr.rectangle(sx - half * rng.uniform(0.5, 1.0), y, half * rng.uniform(1.0, 2.0), 2.5)
            set_src(cr, "#ffe4a8aa" if time == "dusk" else "#fff8dc66")
            cr.fill()
    waves(cr, w, hz + 8, shore, time, rng)
    if desc.get("boat"):
        bx, by = desc["boat"]
        boat(cr, w * bx, h * by, 42, time)
    # sand with a wet edge
    cr.move_to(0, shore)
    for xx in range(0, w + 30, 30):
        cr.line_to(xx, shore + 10 * math.sin(xx / 70.0 + 1.3))
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    cr.set_source(vgrad(shore, h, SANDS[time]))
    cr.fill()
    cr.move_to(0, shore + 4)
    for xx in range(0, w + 30, 30):
        cr.line_to(xx, shore + 4 + 10 * math.sin(xx / 70.0 + 1.3))
    set_src(cr, "#ffffffcc" if time == "day" else "#ffffff66")
    cr.set_line_width(6)
    cr.stroke()
    # sand texture: small fixed-seed speckles
    for _ in range(900):
        x, y = rng.uniform(0, w), rng.uniform(shore + 10, h)
        cr.arc(x, y, rng.uniform(0.7, 2.2), 0, 2 * math.pi)
        cr.set_source_rgba(0.45, 0.33, 0.2, rng.uniform(0.08, 0.22))
        cr.fill()
    if desc.get("hut"):
        hx, hy, hs = desc["hut"]
        hut(cr, w * hx, h * hy, hs, time)
    if desc.get("gate"):
        gx, gy, gs, opened = desc["gate"]
        gate(cr, w * gx, h * gy, gs, time, opened)
    trunk = {"day": "#8a6240", "dusk": "#6a4632", "night": "#2e2a38"}[time]
    leaf = {"day": "palm", "dusk": "#3f6a4a", "night": "#142a2a"}[time]
    for i, (px, py, ph, lean) in enumerate(desc.get("palms", [])):
        palm(cr, w * px, h * py, ph, lean, trunk, leaf, desc.get("seed", 1) * 31 + i)
    # shells and starfish in the foreground
    for i in range(desc.get("shells", 0)):
        x, y = rng.uniform(40, w - 40), rng.uniform(shore + 120, h - 60)
        star_path(cr, x, y, 16, 7, rot=rng.uniform(0, 6.28))
        set_src(cr, {"day": "coral", "dusk": "#d9704f", "night": "#6a5060"}[time])
        cr.fill()
    if desc.get("vignette", 0):
        cr.rectangle(0, 0, w, h)
        cr.set_source(rgrad(w / 2, h / 2, h * 0.25, h * 0.75,
                            [(0, (0, 0, 0, 0)), (1, (0, 0, 0, desc["vignette"]))]))
        cr.fill()
    if desc.get("haze", 0):
        cr.rectangle(0, 0, w, h)
        set_src(cr, (1, 1, 1, desc["haze"]))
        cr.fill()
    add_grain(surf, desc.get("seed", 1), 3.0)
    return surf


def title_logo(desc):
    """The game's title: 'Kaloa Beach' in a script face over a sun and a wave."""
    w, h = int(desc["size"][0]), int(desc["size"][1])
    surf, cr = canvas(w, h)
    cx, cy = w / 2, h * 0.46
    # sun disc behind the words
    cr.arc(cx + w * 0.2, cy - h * 0.12, h * 0.3, 0, 2 * math.pi)
    cr.set_source(rgrad(cx + w * 0.2, cy - h * 0.12, 0, h * 0.3, [(0, "#fff3b0"), (0.7, "sun"), (1, "#ffb03b")]))
    cr.fill()
    # palm leaves at the left
    for k in range(5):
        a = math.radians(-150 + k * 26)
        L = h * 0.42
        x0, y0 = w * 0.12, h * 0.2
        ex, ey = x0 + L * math.cos(a) * -1, y0 + L * math.sin(a) * -0.6 + L * 0.2
        cr.move_to(x0, y0)
        cr.curve_to(x0 + (ex - x0) * 0.5, y0 - 30, ex, ey - 10, ex, ey)
        cr.curve_to(ex - 5, ey + 10, x0 + (ex - x0) * 0.5, y0 + 10, x0, y0)
        set_src(cr, mix("palm", "#000000", 0.12 * (k % 2)))
        cr.fill()
    fam = desc.get("family", "Dancing Script")
    text(cr, desc.get("text", "Kaloa Beach"), cx, cy, desc.get("fs", 150), "#ffffff", family=fam,
         bold=True, outline="teal_dark", outline_w=9, shadow_c=(0, 0.15, 0.2, 0.45), shadow_d=(0, 8),
         max_w=w * 0.92)
    # wave under the words
    y = h * 0.82
    for i, col in enumerate(("sea", "sea_light")):
        cr.move_to(w * 0.12, y + i * 12)
        for xx in range(int(w * 0.12), int(w * 0.88) + 1, 6):
            cr.line_to(xx, y + i * 12 + 10 * math.sin(xx / 34.0 + i))
        set_src(cr, col)
        cr.set_line_width(9 - i * 3)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
    return surf
