"""Reusable interface props (frames, buttons, icons, panels) with their states.

Each prop is a function (params) -> cairo surface; the picture descriptions in
assets/ui/ name a prop, its size and its parameters. Frames keep their rounded
corners within CORNER units of each edge, so any nine-slice inset of at least
CORNER units stretches only flat parts.
"""
import math

import cairo

from draw.core import (canvas, hgrad, mix, poly_path, rgba, rgrad, rrect_path, set_src,
                       shadow, star_path, text, vgrad, with_alpha)
from draw.glyphs import glyph

CORNER = 36


def _size(p):
    return int(p["size"][0]), int(p["size"][1])


# ------------------------------------------------------------------ frames

FRAME_STYLES = {
    # fill top, fill bottom, border, inner line. Every frame carries white captions
    # with a black shadow, so fills stay mid to dark.
    "normal": ("#3cc4cf", "#12808d", "#ffffff", "#ffffff55"),
    "pressed": ("#1a8c98", "#0a5a65", "#e6fbfb", "#ffffff33"),
    "glass": ("#16606df2", "#0b3a44f2", "teal_light", "#ffffff26"),
    "page": ("#14525ff2", "#0a2f38f2", "sand", "#ffffff22"),
    "label": ("teal_light", "teal", "#ffffff", "#ffffff66"),
    "tab": ("#3cc4cf", "#12808d", "#ffffff", "#ffffff55"),
    "tab_on": ("#ffd24a", "#e08e00", "#ffffff", "#ffffff66"),
    "panel": ("#1b6673f2", "#0c3a44f2", "teal_light", "#ffffff22"),
    "message": ("#0f4853eb", "#0a323beb", "#ffffffdd", None),
    "message2": ("#125663eb", "#0b3942eb", "teal_light", None),
    "dark": ("#16404acc", "#0d2a33dd", "teal_light", None),
}


def frame(p):
    """Rounded panel with a soft shadow, border and inner highlight line."""
    w, h = _size(p)
    style = FRAME_STYLES[p.get("style", "normal")]
    r = p.get("radius", 26)
    bw = p.get("border", 5)
    m = p.get("margin", 6)
    sh = p.get("shadow", True)
    surf, cr = canvas(w, h)
    x, y, fw, fh = m, m, w - 2 * m, h - 2 * m - (3 if sh else 0)
    if sh:
        shadow(cr, w, h, lambda c: rrect_path(c, x, y, fw, fh, r), dy=3, blur=6,
               color=(0.02, 0.18, 0.22, 0.35))
    rrect_path(cr, x, y, fw, fh, r)
    cr.set_source(vgrad(y, y + fh, [(0, style[0]), (1, style[1])]))
    cr.fill_preserve()
    set_src(cr, style[2])
    cr.set_line_width(bw)
    cr.stroke()
    if style[3]:
        rrect_path(cr, x + bw + 3, y + bw + 3, fw - 2 * bw - 6, fh - 2 * bw - 6, max(r - bw - 3, 4))
        set_src(cr, style[3])
        cr.set_line_width(2)
        cr.stroke()
    if p.get("gloss", False):
        rrect_path(cr, x + bw, y + bw, fw - 2 * bw, (fh - 2 * bw) * 0.45, max(r - bw, 2))
        cr.set_source(vgrad(y, y + fh * 0.45, [(0, "#ffffff99"), (1, "#ffffff00")]))
        cr.fill()
    return surf


def slot(p):
    """Inventory slot frame: empty, holding an item, holding the selected item."""
    w, h = _size(p)
    state = p.get("state", "empty")
    surf, cr = canvas(w, h)
    m = 5
    shadow(cr, w, h, lambda c: rrect_path(c, m, m, w - 2 * m, h - 2 * m, 18), dy=2, blur=4,
           color=(0, 0.15, 0.2, 0.35))
    rrect_path(cr, m, m, w - 2 * m, h - 2 * m, 18)
    if state == "empty":
        cr.set_source(vgrad(m, h - m, [(0, "#0d3f4866"), (1, "#0d3f4899")]))
        cr.fill_preserve()
        set_src(cr, "#ffffffdd")
        cr.set_line_width(3)
        cr.set_dash([8, 5])
        cr.stroke()
        cr.set_dash([])
    elif state == "get":
        cr.set_source(vgrad(m, h - m, [(0, "#8fdde3f0"), (1, "#3fb0bcf0")]))
        cr.fill_preserve()
        set_src(cr, "#ffffff")
        cr.set_line_width(4)
        cr.stroke()
    else:
        cr.set_source(vgrad(m, h - m, [(0, "#ffd27af5"), (1, "#ff8a4cf5")]))
        cr.fill_preserve()
        set_src(cr, "#ffffff")
        cr.set_line_width(6)
        cr.stroke()
        rrect_path(cr, m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 12, 12)
        set_src(cr, "#ffffffaa")
        cr.set_line_width(2)
        cr.stroke()
    return surf


def transparent(p):
    w, h = _size(p)
    surf, _ = canvas(w, h)
    return surf


def round_button(p):
    """Circular tool button with a glyph; pad_top leaves room for header overhang."""
    w, h = _size(p)
    surf, cr = canvas(w, h)
    pad_top = p.get("pad_top", 0)
    pad_bottom = p.get("pad_bottom", 0)
    d = min(w, h - pad_top - pad_bottom) - 12
    cx = w / 2 + p.get("dx", 0)
    cy = pad_top + (h - pad_top - pad_bottom) / 2
    col = p.get("color", "teal")
    shadow(cr, w, h, lambda c: c.arc(cx, cy, d / 2, 0, 2 * math.pi), dy=4, blur=7,
           color=(0, 0.12, 0.16, 0.40))
    cr.arc(cx, cy, d / 2, 0, 2 * math.pi)
    cr.set_source(vgrad(cy - d / 2, cy + d / 2, [(0, mix(col, "#ffffff", 0.25)), (1, mix(col, "#000000", 0.12))]))
    cr.fill_preserve()
    set_src(cr, "#ffffff")
    cr.set_line_width(5)
    cr.stroke()
    cr.save()
    cr.arc(cx, cy, d / 2 - 4, 0, 2 * math.pi)
    cr.clip()
    cr.rectangle(0, cy - d / 2, w, d * 0.42)
    cr.set_source(vgrad(cy - d / 2, cy - d / 2 + d * 0.42, [(0, "#ffffff66"), (1, "#ffffff00")]))
    cr.fill()
    cr.restore()
    glyph(cr, p["glyph"], cx + p.get("gx", 0), cy + p.get("gy", 0), d * p.get("gscale", 0.62),
          p.get("glyph_color", "#ffffff"))
    return surf


def pill_button(p):
    """Wide rounded button with a glyph (the close / back-down button)."""
    w, h = _size(p)
    surf, cr = canvas(w, h)
    m = 8
    col = p.get("color", "teal")
    r = (h - 2 * m) / 2
    shadow(cr, w, h, lambda c: rrect_path(c, m, m, w - 2 * m, h - 2 * m - 4, r), dy=4, blur=7,
           color=(0, 0.12, 0.16, 0.40))
    rrect_path(cr, m, m, w - 2 * m, h - 2 * m - 4, r)
    cr.set_source(vgrad(m, h - m, [(0, mix(col, "#ffffff", 0.25)), (1, mix(col, "#000000", 0.12))]))
    cr.fill_preserve()
    set_src(cr, "#ffffff")
    cr.set_line_width(5)
    cr.stroke()
    glyph(cr, p["glyph"], w / 2, h / 2 - 2, (h - 2 * m) * 0.75, "#ffffff")
    return surf


def icon(p):
    """Menu icon: a glyph on a soft round badge, or the glyph alone."""
    w, h = _size(p)
    surf, cr = canvas(w, h)
    col = p.get("color", "teal")
    cx, cy = w / 2, h / 2
    if p.get("badge", True):
        d = min(w, h) - 6
        cr.arc(cx, cy, d / 2, 0, 2 * math.pi)
        cr.set_source(rgrad(cx, cy - d * 0.2, 0, d * 0.6, [(0, mix(col, "#ffffff", 0.85)), (1, mix(col, "#ffffff", 0.65))]))
        cr.fill()
        glyph(cr, p["glyph"], cx, cy, d * p.get("gscale", 0.62), col)
    else:
        glyph(cr, p["glyph"], cx, cy, min(w, h) * p.get("gscale", 0.9), col)
    return surf


def app_icon(p):
    """Square app-style link icon with a white glyph (our own chat and video icons)."""
    w, h = _size(p)
    surf, cr = canvas(w, h)
    m = 6
    col = p.get("color", "teal")
    shadow(cr, w, h, lambda c: rrect_path(c, m, m, w - 2 * m, h - 2 * m, w * 0.24), dy=3, blur=6,
           color=(0, 0.1, 0.1, 0.35))
    rrect_path(cr, m, m, w - 2 * m, h - 2 * m, w * 0.24)
    cr.set_source(vgrad(m, h - m, [(0, mix(col, "#ffffff", 0.2)), (1, mix(col, "#000000", 0.1))]))
    cr.fill()
    kw = {}
    if p["glyph"] == "chat":
        kw["inner"] = col
    glyph(cr, p["glyph"], w / 2, h / 2 + 2, (w - 2 * m) * 0.78, "#ffffff", **kw)
    if p.get("play_mark"):
        cr.arc(w * 0.5, h * 0.60, w * 0.13, 0, 2 * math.pi)
        set_src(cr, col)
        cr.fill()
        glyph(cr, "play", w * 0.51, h * 0.60, w * 0.17, "#ffffff")
    return surf


def slider(p):
    w, h = _size(p)
    part = p["part"]
    surf, cr = canvas(w, h)
    if part == "knob":
        cx, cy, r = w / 2, h / 2 - 1, min(w, h) / 2 - 6
        shadow(cr, w, h, lambda c: c.arc(cx, cy, r, 0, 2 * math.pi), dy=3, blur=5,
               color=(0, 0.1, 0.15, 0.45))
        cr.arc(cx, cy, r, 0, 2 * math.pi)
        cr.set_source(rgrad(cx - r * 0.3, cy - r * 0.4, 0, r * 1.3, [(0, "#ffffff"), (1, "#d6eeee")]))
        cr.fill_preserve()
        set_src(cr, "teal")
        cr.set_line_width(4)
        cr.stroke()
        cr.arc(cx, cy, r * 0.35, 0, 2 * math.pi)
        set_src(cr, "teal_light")
        cr.fill()
        return surf
    r = h / 2 - 2
    rrect_path(cr, 2, 2, w - 4, h - 4, r)
    if part == "back":
        cr.set_source(vgrad(2, h - 2, [(0, "#0d3f48aa"), (1, "#1a5f6aaa")]))
        cr.fill_preserve()
        set_src(cr, "#ffffffcc")
        cr.set_line_width(2.5)
        cr.stroke()
    else:
        cr.set_source(hgrad(0, w, [(0, "teal_light"), (1, "sun")]))
        cr.fill_preserve()
        set_src(cr, "#ffffffee")
        cr.set_line_width(2.5)
        cr.stroke()
    return surf


def stars(p):
    """Five rating stars in equal cells; 'lit' of them filled gold."""
    w, h = _size(p)
    lit = int(p.get("lit", 0))
    surf, cr = canvas(w, h)
    cell = w / 5.0
    for i in range(5):
        cx, cy = cell * (i + 0.5), h / 2 + 2
        ro = min(cell, h) * 0.36
        if i < lit:
            shadow(cr, w, h, lambda c, cx=cx, cy=cy, ro=ro: star_path(c, cx, cy, ro, ro * 0.45),
                   dy=3, blur=5, color=(0.5, 0.3, 0, 0.35))
            star_path(cr, cx, cy, ro, ro * 0.45)
            cr.set_source(vgrad(cy - ro, cy + ro, [(0, "#ffe27a"), (1, "gold")]))
            cr.fill_preserve()
            set_src(cr, "gold_dark")
        else:
            star_path(cr, cx, cy, ro, ro * 0.45)
            set_src(cr, "#e9eef0")
            cr.fill_preserve()
            set_src(cr, "#a9b8bd")
        cr.set_line_width(3.5)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke()
    return surf


def coin(p):
    w, h = _size(p)
    surf, cr = canvas(w, h)
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 5
    shadow(cr, w, h, lambda c: c.arc(cx, cy, r, 0, 2 * math.pi), dy=3, blur=4,
           color=(0.4, 0.25, 0, 0.4))
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source(rgrad(cx - r * 0.35, cy - r * 0.4, 0, r * 1.4,
                        [(0, "#fff1a8"), (0.55, "gold"), (1, "gold_dark")]))
    cr.fill()
    cr.arc(cx, cy, r * 0.78, 0, 2 * math.pi)
    set_src(cr, "#c98d00aa")
    cr.set_line_width(max(2, r * 0.07))
    cr.stroke()
    # a shell on the face: our coin's mark
    cr.save()
    cr.translate(cx, cy + r * 0.08)
    s = r * 0.9
    cr.move_to(0, s * 0.32)
    for i in range(7):
        a = math.radians(200 + i * 23.3)
        cr.line_to(s * 0.48 * math.cos(a), s * 0.48 * math.sin(a))
    cr.close_path()
    set_src(cr, "#fff3b8")
    cr.fill_preserve()
    set_src(cr, "gold_dark")
    cr.set_line_width(max(1.5, r * 0.05))
    cr.stroke()
    for i in range(5):
        a = math.radians(212 + i * 29)
        cr.move_to(0, s * 0.30)
        cr.line_to(s * 0.44 * math.cos(a), s * 0.44 * math.sin(a))
    cr.stroke()
    cr.restore()
    return surf


def coin_panel(p):
    w, h = _size(p)
    surf, cr = canvas(w, h)
    m = 6
    r = (h - 2 * m) / 2
    shadow(cr, w, h, lambda c: rrect_path(c, m, m, w - 2 * m, h - 2 * m - 3, r), dy=3, blur=6,
           color=(0, 0.1, 0.15, 0.4))
    rrect_path(cr, m, m, w - 2 * m, h - 2 * m - 3, r)
    cr.set_source(vgrad(m, h - m, [(0, "#0f4a55e6"), (1, "#08313ae6")]))
    cr.fill_preserve()
    set_src(cr, "gold")
    cr.set_line_width(4)
    cr.stroke()
    sub = coin({"size": [int(h - 2 * m), int(h - 2 * m)]})
    cr.set_source_surface(sub, m + 2, m - 1)
    cr.paint()
    return surf


def badge_panel(p):
    """Dark glass panel with English captions at given rows (puzzle header panels)."""
    w, h = _size(p)
    surf, cr = canvas(w, h)
    m = 6
    r = p.get("radius", 30)
    shadow(cr, w, h, lambda c: rrect_path(c, m, m, w - 2 * m, h - 2 * m - 3, r), dy=4, blur=8,
           color=(0, 0.1, 0.15, 0.45))
    rrect_path(cr, m, m, w - 2 * m, h - 2 * m - 3, r)
    cr.set_source(vgrad(m, h - m, [(0, "#0f5662ee"), (1, "#073039ee")]))
    cr.fill_preserve()
    set_src(cr, p.get("border", "teal_light"))
    cr.set_line_width(4)
    cr.stroke()
    for row in p.get("rows", []):
        if "well" in row:
            x, y, ww, hh = row["well"]
            rrect_path(cr, x, y, ww, hh, hh / 2)
            set_src(cr, "#00000055")
            cr.fill()
        if "glyph" in row:
            glyph(cr, row["glyph"], row["gx"], row["y"], row.get("gsize", 34), row.get("color", "gold"))
        if "text" in row:
            text(cr, row["text"], row["x"], row["y"], row.get("fs", 24), row.get("color", "#ffffff"),
                 family="Open Sans", bold=True, align=row.get("align", "left"))
    return surf


def banner(p):
    """Bold word banner with outline and a ribbon (praise, clear, new high score)."""
    w, h = _size(p)
    surf, cr = canvas(w, h)
    col = p.get("color", "coral")
    if p.get("ribbon", True):
        m = 10
        rh = h * 0.62
        y0 = (h - rh) / 2 + h * 0.04
        for sgn in (-1, 1):
            x0 = w / 2 + sgn * (w / 2 - m)
            poly_path(cr, [(x0, y0 + rh * 0.15), (x0 - sgn * w * 0.12, y0 + rh * 0.15),
                           (x0 - sgn * w * 0.12, y0 + rh * 1.05), (x0, y0 + rh * 1.05),
                           (x0 - sgn * w * 0.04, y0 + rh * 0.6)])
            set_src(cr, mix(col, "#000000", 0.25))
            cr.fill()
        shadow(cr, w, h, lambda c: rrect_path(c, w * 0.08, y0, w * 0.84, rh, 16), dy=4, blur=6,
               color=(0, 0, 0, 0.35))
        rrect_path(cr, w * 0.08, y0, w * 0.84, rh, 16)
        cr.set_source(vgrad(y0, y0 + rh, [(0, mix(col, "#ffffff", 0.25)), (1, col)]))
        cr.fill_preserve()
        set_src(cr, "#ffffff")
        cr.set_line_width(5)
        cr.stroke()
    if p.get("stars"):
        for sx, sy, sr in ((0.06, 0.22, 0.11), (0.94, 0.2, 0.09), (0.9, 0.82, 0.07), (0.1, 0.84, 0.06)):
            star_path(cr, w * sx, h * sy, h * sr, h * sr * 0.45)
            set_src(cr, "sun")
            cr.fill()
    text(cr, p["text"], w / 2, h / 2 + h * 0.03, p.get("fs", h * 0.42), p.get("text_color", "#ffffff"),
         family=p.get("family", "Open Sans"), bold=True, italic=p.get("italic", False),
         outline=p.get("outline", mix(col, "#000000", 0.35)), outline_w=p.get("outline_w", 5),
         shadow_c=(0, 0, 0, 0.3), shadow_d=(0, 4), max_w=w * 0.78)
    return surf


def glow(p):
    w, h = _size(p)
    surf, cr = canvas(w, h)
    col = p.get("color", "#ff3b30")
    cr.arc(w / 2, h / 2, min(w, h) / 2, 0, 2 * math.pi)
    cr.set_source(rgrad(w / 2, h / 2, 0, min(w, h) / 2,
                        [(0, "#ffffffff"), (0.25, with_alpha(col, 0.95)), (0.6, with_alpha(col, 0.45)),
                         (1, with_alpha(col, 0.0))]))
    cr.fill()
    cr.arc(w / 2, h / 2, min(w, h) * 0.36, 0, 2 * math.pi)
    set_src(cr, "#ffffffaa")
    cr.set_line_width(min(w, h) * 0.03)
    cr.stroke()
    return surf


def spinner(p):
    w, h = _size(p)
    surf, cr = canvas(w, h)
    n = 12
    r = min(w, h) / 2 - 10
    for i in range(n):
        a = 2 * math.pi * i / n - math.pi / 2
        t = (i + 1) / float(n)
        cr.arc(w / 2 + r * math.cos(a), h / 2 + r * math.sin(a), 5 + 6 * t, 0, 2 * math.pi)
        cr.set_source_rgba(*mix("teal_light", "#ffffff", t)[:3], 0.25 + 0.75 * t)
        cr.fill()
    return surf


def mask(p):
    w, h = _size(p)
    surf, cr = canvas(w, h)
    rrect_path(cr, 0, 0, w, h, p.get("radius", 30))
    set_src(cr, "#ffffff")
    cr.fill()
    return surf


def movie_button(p):
    """Landscape-movie button: locked (lock and coin) or open (play)."""
    w, h = _size(p)
    opened = p.get("open", False)
    surf, cr = canvas(w, h)
    m = 6
    r = 22
    shadow(cr, w, h, lambda c: rrect_path(c, m, m, w - 2 * m, h - 2 * m - 3, r), dy=4, blur=6,
           color=(0, 0.1, 0.15, 0.45))
    rrect_path(cr, m, m, w - 2 * m, h - 2 * m - 3, r)
    if opened:
        cr.set_source(vgrad(m, h, [(0, "#21b7c4f0"), (1, "#0f7f95f0")]))
    else:
        cr.set_source(vgrad(m, h, [(0, "#3b4a55f0"), (1, "#232e36f0")]))
    cr.fill_preserve()
    set_src(cr, "#ffffff" if opened else "gold")
    cr.set_line_width(4)
    cr.stroke()
    # left badge (0 .. 0.27 w): play or lock
    bx, by, br = w * 0.14, h / 2 - 1, min(w * 0.1, h * 0.34)
    cr.arc(bx, by, br, 0, 2 * math.pi)
    set_src(cr, "#ffffff" if opened else "#00000055")
    cr.fill()
    if opened:
        glyph(cr, "play", bx + br * 0.12, by, br * 1.25, "teal_dark")
    else:
        glyph(cr, "lock", bx, by, br * 1.4, "gold")
        sub = coin({"size": [30, 30]})
        cr.set_source_surface(sub, w * 0.45 - 34, h * 0.79 - 15)
        cr.paint()
    return surf


def tap_hand(p):
    """A pointing hand with one or two tap ripples."""
    w, h = _size(p)
    taps = int(p.get("taps", 1))
    surf, cr = canvas(w, h)
    fx, fy = w * 0.42, h * 0.27   # fingertip
    for i in range(taps):
        rr = 22 + i * 20
        cr.arc(fx, fy, rr, math.radians(180), math.radians(360))
        set_src(cr, "#ffffff" if i == 0 else "#ffffffaa")
        cr.set_line_width(5)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
    cr.save()
    cr.translate(fx, fy)
    s = h / 230.0
    cr.scale(s, s)

    def hand(c):
        c.move_to(-12, 0)
        c.curve_to(-12, -14, 12, -14, 12, 0)
        c.line_to(12, 58)
        c.curve_to(14, 46, 36, 46, 36, 60)
        c.curve_to(38, 50, 58, 52, 58, 66)
        c.curve_to(62, 58, 80, 62, 80, 76)
        c.line_to(80, 118)
        c.curve_to(80, 140, 66, 150, 58, 160)
        c.line_to(-4, 160)
        c.curve_to(-20, 140, -40, 120, -52, 96)
        c.curve_to(-58, 84, -44, 74, -34, 84)
        c.line_to(-12, 104)
        c.close_path()
    cr.save()
    cr.translate(3, 5)
    hand(cr)
    set_src(cr, "#00000040")
    cr.fill()
    cr.restore()
    hand(cr)
    set_src(cr, "#ffe3c7")
    cr.fill_preserve()
    set_src(cr, "#8a5a3c")
    cr.set_line_width(4)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()
    rrect_path(cr, -8, 150, 72, 40, 8)
    set_src(cr, "teal")
    cr.fill()
    cr.restore()
    if taps == 2:
        text(cr, "x2", w * 0.84, h * 0.14, h * 0.14, "#ffffff", outline="teal_dark", outline_w=3)
    return surf


def chart_panel(p):
    w, h = _size(p)
    surf, cr = canvas(w, h)
    m = 8
    shadow(cr, w, h, lambda c: rrect_path(c, m, m, w - 2 * m, h - 2 * m - 4, 30), dy=4, blur=8,
           color=(0, 0.1, 0.15, 0.4))
    rrect_path(cr, m, m, w - 2 * m, h - 2 * m - 4, 30)
    cr.set_source(vgrad(m, h, [(0, "#fffaf0f5"), (1, "#f3e6cbf5")]))
    cr.fill_preserve()
    set_src(cr, "wood")
    cr.set_line_width(5)
    cr.stroke()
    # faint guide lines above the baseline at 0.3 h from the bottom
    base = h - 0.3 * h
    top = h - 0.65 * h
    for i in range(1, 5):
        y = base - (base - top) * i / 4.0
        cr.move_to(w * 0.08, y)
        cr.line_to(w * 0.92, y)
    set_src(cr, "#a8713f33")
    cr.set_line_width(2)
    cr.set_dash([6, 6])
    cr.stroke()
    cr.set_dash([])
    return surf


def bar(p):
    w, h = _size(p)
    surf, cr = canvas(w, h)
    rrect_path(cr, 1, 1, w - 2, h - 2, 12)
    cr.set_source(vgrad(0, h, [(0, "teal_light"), (1, "teal")]))
    cr.fill_preserve()
    set_src(cr, "teal_dark")
    cr.set_line_width(2)
    cr.stroke()
    return surf


def separator(p):
    w, h = _size(p)
    surf, cr = canvas(w, h)
    cr.move_to(w / 2, 2)
    cr.line_to(w / 2, h - 2)
    set_src(cr, "wood")
    cr.set_line_width(w * 0.6)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_dash([8, 8])
    cr.stroke()
    return surf


def close_button(p):
    p = dict(p)
    p.setdefault("glyph", "close")
    p.setdefault("color", "coral")
    return round_button(p)


PROPS = {
    "frame": frame, "slot": slot, "transparent": transparent, "round_button": round_button,
    "pill_button": pill_button, "icon": icon, "app_icon": app_icon, "slider": slider,
    "stars": stars, "coin": coin, "coin_panel": coin_panel, "badge_panel": badge_panel,
    "banner": banner, "glow": glow, "spinner": spinner, "mask": mask,
    "movie_button": movie_button, "tap_hand": tap_hand, "chart_panel": chart_panel,
    "bar": bar, "separator": separator, "close_button": close_button,
}
