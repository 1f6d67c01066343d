"""Inventory item pictures: 750 x 750, transparent, flat illustration.

Each picture is a row of assets/items/items.json: a drawing kind and its options.
Shapes are big and outlined thickly so they still read at the 104-unit slot size
(about a ninth of full size) and look clean when enlarged in the item view.
"""
import hashlib
import json
import math
import os

import cairo

from assetgen import BuildError, Job
from draw.core import canvas, poly_path, rgba, rrect_path, save_png, set_src, shadow, text

W = 750
INK = "#24404a"
LINE = 14


def _fill_stroke(cr, fill, line=LINE, ink=INK):
    set_src(cr, fill)
    cr.fill_preserve()
    set_src(cr, ink)
    cr.set_line_width(line)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()


def _line(cr, pts, width=LINE, color=INK):
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    set_src(cr, color)
    cr.set_line_width(width)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()


def _circle(cr, x, y, r, fill, line=LINE):
    cr.new_sub_path()
    cr.arc(x, y, r, 0, 2 * math.pi)
    _fill_stroke(cr, fill, line)


def _shadowed(cr, path_fn, fill, line=LINE):
    shadow(cr, W, W, path_fn, dx=0, dy=14, blur=18, color=(0, 0, 0, 0.28))
    path_fn(cr)
    _fill_stroke(cr, fill, line)


def _rot(cr, deg, cx=W / 2, cy=W / 2):
    cr.translate(cx, cy)
    cr.rotate(math.radians(deg))
    cr.translate(-cx, -cy)


# ---------------------------------------------------------------------------
# Paper: envelopes, memos, the box cover
# ---------------------------------------------------------------------------

def _envelope_body(cr, p, x=115, y=205, w=520, h=340):
    _shadowed(cr, lambda c: rrect_path(c, x, y, w, h, 18), p.get("fill", "#f3e3c0"))
    return x, y, w, h


def envelope(p):
    surf, cr = canvas(W, W)
    side = p.get("side", "front")
    x, y, w, h = _envelope_body(cr, p)
    if side == "front":  # closed flap and a seal
        poly_path(cr, [(x, y), (x + w / 2, y + h * 0.58), (x + w, y)])
        _fill_stroke(cr, "#e8d2a6")
        _circle(cr, x + w / 2, y + h * 0.58, 34, "coral")
    elif side == "open":  # flap up, something inside
        poly_path(cr, [(x, y), (x + w / 2, y - h * 0.5), (x + w, y)])
        _fill_stroke(cr, "#e8d2a6")
        inner = p.get("inner")
        if inner:
            rrect_path(cr, x + 50, y - 90, w - 100, 200, 8)
            _fill_stroke(cr, inner, 10)
            for i in range(3):
                _line(cr, [(x + 90, y - 50 + i * 34), (x + w - 90 - i * 40, y - 50 + i * 34)], 8, "#8aa2ab")
        poly_path(cr, [(x, y), (x + w / 2, y + h * 0.55), (x + w, y), (x + w, y + h), (x, y + h)])
        _fill_stroke(cr, p.get("fill", "#f3e3c0"))
    elif side == "back":  # the flat back with its seams
        _line(cr, [(x, y + h), (x + w / 2, y + h * 0.45), (x + w, y + h)], 8, "#b89a6a")
    if p.get("rubbed"):  # pencil rubbed over the back: hidden marks show
        rrect_path(cr, x + 40, y + 40, w - 80, h - 80, 10)
        set_src(cr, "#3b3f44")
        cr.fill()
        marks = p["rubbed"]
        text(cr, marks, x + w / 2, y + h / 2, 120, "#f5f5f0", family="DejaVu Sans Mono")
    return surf


def card_turn(p):
    """A card or envelope seen edge-on while it turns over."""
    surf, cr = canvas(W, W)
    wide = float(p.get("width", 90))
    fill = p.get("fill", "#fffaf0")
    _shadowed(cr, lambda c: poly_path(c, [(W / 2 - wide / 2, 200), (W / 2 + wide / 2, 170),
                                          (W / 2 + wide / 2, 580), (W / 2 - wide / 2, 550)]), fill)
    return surf


def memo(p):
    surf, cr = canvas(W, W)
    fill = p.get("fill", "#fffaf0")
    x, y, w, h = 150, 130, 450, 490
    _shadowed(cr, lambda c: rrect_path(c, x, y, w, h, 12), fill)
    show = p.get("show", "lines")
    ink = p.get("ink", INK)
    if show == "lines":
        for i in range(7):
            _line(cr, [(x + 50, y + 80 + i * 55), (x + w - 50 - (i % 3) * 40, y + 80 + i * 55)], 9, "#b7c7cc")
    elif show == "buttons":  # six buttons in a triangle, four pressed in order
        spots = [(0, -150), (-90, -20), (90, -20), (-180, 110), (0, 110), (180, 110)]
        order = {int(k): v for k, v in p.get("order", {}).items()}
        cx, cy = x + w / 2, y + h / 2 + 10
        for i, (dx, dy) in enumerate(spots, start=1):
            _circle(cr, cx + dx, cy + dy, 52, "coral" if i in order else "#dfe8ea", 10)
            if i in order:
                text(cr, str(order[i]), cx + dx, cy + dy, 64, "#ffffff", family="DejaVu Sans")
    elif show == "dots":  # groups of dots, burnt-brown
        groups = p.get("groups", [])
        cw = (w - 60) / max(1, len(groups))
        for gi, n in enumerate(groups):
            gx = x + 30 + cw * gi + cw / 2
            rrect_path(cr, gx - cw / 2 + 10, y + 150, cw - 20, 190, 14)
            _fill_stroke(cr, "#ead6b0", 8, ink)
            for k in range(n):
                _circle(cr, gx, y + 180 + k * 42, 15, ink, 4)
    elif show == "numbers":
        text(cr, p.get("text", ""), x + w / 2, y + h / 2, 150, ink, family="DejaVu Sans Mono")
        for i, mark in enumerate(p.get("marks", "")):
            text(cr, mark, x + w / 2 - 120 + i * 120, y + h / 2 + 130, 60, "coral", family="DejaVu Sans")
    elif show == "clocks":  # small dials with one hand each, eight positions a turn
        hands = p.get("hands", [])
        for i, v in enumerate(hands):
            cx, cy = x + 90 + i * 135, y + h / 2
            _circle(cr, cx, cy, 58, "#ffffff", 8)
            for k in range(8):
                a = k * math.pi / 4
                _circle(cr, cx + 46 * math.sin(a), cy - 46 * math.cos(a), 4, INK, 2)
            a = v * math.pi / 4
            _line(cr, [(cx, cy), (cx + 40 * math.sin(a), cy - 40 * math.cos(a))], 9, "coral")
        text(cr, "H   M   S", x + w / 2, y + h / 2 + 110, 44, INK, family="DejaVu Sans Mono")
    return surf


def folded(p):
    """A folded note."""
    surf, cr = canvas(W, W)
    _shadowed(cr, lambda c: poly_path(c, [(190, 260), (560, 220), (580, 500), (210, 540)]), "#fffaf0")
    _line(cr, [(200, 400), (570, 360)], 8, "#b7c7cc")
    return surf


def box_cover(p):
    surf, cr = canvas(W, W)
    _shadowed(cr, lambda c: rrect_path(c, 130, 180, 490, 390, 30), p.get("fill", "wood"))
    if p.get("side") == "back":
        card_x, card_w = 190, 370
        rrect_path(cr, card_x, 240, card_w, 270, 16)
        _fill_stroke(cr, "#f3e3c0", 8)
        # a margin inside the card's border on both sides, however long the text
        text(cr, p.get("text", ""), W / 2, 350, 130, INK, family="DejaVu Sans Mono", max_w=card_w - 2 * 36)
        for i, mark in enumerate(p.get("marks", "")):
            text(cr, mark, W / 2 - 110 + i * 110, 455, 50, "coral", family="DejaVu Sans")
    else:
        rrect_path(cr, 175, 225, 400, 300, 20)
        set_src(cr, "wood_dark")
        cr.set_line_width(8)
        cr.stroke()
        _circle(cr, W / 2, 375, 30, "gold")
    return surf


# ---------------------------------------------------------------------------
# Boxes, capsule, keys
# ---------------------------------------------------------------------------

def key_box(p):
    surf, cr = canvas(W, W)
    fill = p.get("fill", "teal")
    if p.get("open"):
        _shadowed(cr, lambda c: rrect_path(c, 150, 330, 450, 260, 20), fill)
        poly_path(cr, [(150, 330), (190, 140), (640, 140), (600, 330)])
        _fill_stroke(cr, "teal_light")
        rrect_path(cr, 190, 360, 370, 200, 12)
        _fill_stroke(cr, "#14323a", 8)
        _key(cr, 375, 455, 0.55, "gold")
    else:
        _shadowed(cr, lambda c: rrect_path(c, 150, 220, 450, 360, 26), fill)
        _line(cr, [(150, 330), (600, 330)], 10)
        rrect_path(cr, 335, 300, 80, 90, 12)
        _fill_stroke(cr, "gold", 10)
        _line(cr, [(375, 335), (375, 360)], 10)
    return surf


def _key(cr, cx, cy, s, fill, part="whole", ink=INK):
    cr.save()
    cr.translate(cx, cy)
    cr.scale(s, s)
    if part in ("whole", "head"):
        cr.new_sub_path()
        cr.arc(-220, 0, 110, 0, 2 * math.pi)
        cr.new_sub_path()
        cr.arc_negative(-220, 0, 45, 2 * math.pi, 0)
        _fill_stroke(cr, fill, ink=ink)
    x0 = -120 if part != "bit" else 0
    x1 = 290 if part != "head" else 0
    if part == "head":  # the broken stub, jagged at its end
        poly_path(cr, [(-120, -26), (-10, -26), (10, -8), (-8, 6), (12, 26), (-120, 26)])
        _fill_stroke(cr, fill, ink=ink)
    else:
        poly_path(cr, [(x0, -26), (x1, -26), (x1, 26), (x0 + 24, 26), (x0 + 6, 8), (x0 + 24, -6), (x0, -26)]
                  if part == "bit" else [(x0, -26), (x1, -26), (x1, 26), (x0, 26)])
        _fill_stroke(cr, fill, ink=ink)
        poly_path(cr, [(x1 - 120, 26), (x1 - 120, 110), (x1 - 70, 110), (x1 - 70, 70), (x1 - 30, 70),
                       (x1 - 30, 26)])
        _fill_stroke(cr, fill, ink=ink)
    cr.restore()


def key(p):
    surf, cr = canvas(W, W)
    part = p.get("part", "whole")
    fill = p.get("fill", "gold")
    cr.save()
    _rot(cr, -20)
    # Centre what is drawn: the whole key spans -330..290, the head -330..0, the bit 0..290.
    cx, s = {"whole": (395, 1.0), "head": (590, 1.3), "bit": (190, 1.3)}[part]
    cr.save()
    cr.translate(0, 14)
    _key(cr, cx, 375, s, "#00000030", part, ink="#00000030")
    cr.restore()
    _key(cr, cx, 375, s, fill, part)
    cr.restore()
    return surf


def capsule(p):
    surf, cr = canvas(W, W)
    a, b = p.get("top", "coral"), p.get("bottom", "#ffffff")
    if p.get("open"):
        cr.save()
        _rot(cr, -25, 260, 330)
        _shadowed(cr, lambda c: (c.new_sub_path(), c.arc(260, 330, 140, math.pi, 2 * math.pi),
                                 c.close_path()), a)
        cr.restore()
        _shadowed(cr, lambda c: (c.new_sub_path(), c.arc(470, 430, 140, 0, math.pi), c.close_path()), b)
        poly_path(cr, [(420, 380), (520, 360), (530, 420), (430, 440)])
        _fill_stroke(cr, "#fffaf0", 8)
    else:
        def top(c):
            c.new_sub_path()
            c.arc(375, 375, 170, math.pi, 2 * math.pi)
            c.close_path()
        _shadowed(cr, top, a)
        cr.new_sub_path()
        cr.arc(375, 375, 170, 0, math.pi)
        cr.close_path()
        _fill_stroke(cr, b)
        _line(cr, [(205, 375), (545, 375)], 10)
    return surf


# ---------------------------------------------------------------------------
# Glass and bottle
# ---------------------------------------------------------------------------

def glass(p):
    surf, cr = canvas(W, W)
    level = float(p.get("level", 0))  # 0 empty .. 1 full

    def body(c):
        poly_path(c, [(245, 150), (505, 150), (465, 620), (285, 620)])
    shadow(cr, W, W, body, dy=12, blur=16, color=(0, 0, 0, 0.22))
    body(cr)
    set_src(cr, "#e8f7fa88")
    cr.fill()
    if level > 0:
        top = 620 - (470 * level)
        t = (top - 150) / 470.0
        lx, rx = 245 + 40 * t, 505 - 40 * t
        poly_path(cr, [(lx, top), (rx, top), (465, 620), (285, 620)])
        set_src(cr, "sea")
        cr.fill_preserve()
        set_src(cr, "sea_deep")
        cr.set_line_width(6)
        cr.stroke()
        _line(cr, [(lx + 10, top), (rx - 10, top)], 10, "sea_light")
    body(cr)
    set_src(cr, INK)
    cr.set_line_width(LINE)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()
    _line(cr, [(285, 200), (305, 560)], 14, "#ffffffcc")
    return surf


def bottle(p):
    surf, cr = canvas(W, W)

    def body(c):
        c.move_to(330, 110)
        c.line_to(420, 110)
        c.line_to(420, 180)
        c.curve_to(500, 220, 505, 260, 505, 320)
        c.line_to(505, 610)
        c.curve_to(505, 650, 245, 650, 245, 610)
        c.line_to(245, 320)
        c.curve_to(245, 260, 250, 220, 330, 180)
        c.close_path()
    shadow(cr, W, W, body, dy=12, blur=16, color=(0, 0, 0, 0.22))
    body(cr)
    set_src(cr, "#bfeaf2cc")
    cr.fill()
    rrect_path(cr, 250, 330, 250, 250, 0)
    set_src(cr, "sea")
    cr.fill()
    rrect_path(cr, 245, 380, 260, 110, 0)
    set_src(cr, "#ffffff")
    cr.fill()
    text(cr, "WATER", 375, 435, 52, "teal_dark", family="DejaVu Sans")
    body(cr)
    set_src(cr, INK)
    cr.set_line_width(LINE)
    cr.stroke()
    rrect_path(cr, 320, 70, 110, 60, 10)
    _fill_stroke(cr, "sea_deep")
    return surf


# ---------------------------------------------------------------------------
# Lenses, poles, telescopes
# ---------------------------------------------------------------------------

def _lens(cr, cx, cy, r, rim):
    cr.new_sub_path()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    set_src(cr, "#bfe9f5")
    cr.fill_preserve()
    set_src(cr, rim)
    cr.set_line_width(max(10, r * 0.22))
    cr.stroke()
    cr.new_sub_path()
    cr.arc(cx - r * 0.3, cy - r * 0.3, r * 0.28, math.pi, 1.5 * math.pi)
    set_src(cr, "#ffffff")
    cr.set_line_width(max(6, r * 0.1))
    cr.stroke()


def lens(p):
    surf, cr = canvas(W, W)
    r = float(p.get("r", 190))
    shadow(cr, W, W, lambda c: (c.new_sub_path(), c.arc(375, 375, r + 20, 0, 2 * math.pi)),
           dy=14, blur=18, color=(0, 0, 0, 0.25))
    _lens(cr, 375, 375, r, p.get("rim", INK))
    return surf


def _tube(cr, x0, x1, y, h, fill):
    rrect_path(cr, x0, y - h / 2, x1 - x0, h, h * 0.3)
    _fill_stroke(cr, fill)


def pole(p):
    surf, cr = canvas(W, W)
    cr.save()
    _rot(cr, float(p.get("angle", -35)))
    shadow(cr, W, W, lambda c: c.rectangle(60, 335, 630, 80), dy=16, blur=16, color=(0, 0, 0, 0.22))
    _tube(cr, 60, 690, 375, 80, p.get("fill", "#b8c4ca"))
    for x in (200, 360, 520):
        _line(cr, [(x, 340), (x, 410)], 10)
    lens_at = p.get("lens")
    if lens_at:
        _tube(cr, 600, 700, 375, 110, "teal")
        _lens(cr, 700, 375, 52, lens_at)
    cr.restore()
    if p.get("stand"):  # the pole set on its tripod
        for dx in (-150, 0, 150):
            _line(cr, [(375, 420), (375 + dx, 690)], 16, "wood_dark")
    return surf


def telescope(p):
    surf, cr = canvas(W, W)
    flip = p.get("flip", False)
    cr.save()
    if flip:
        cr.translate(W, 0)
        cr.scale(-1, 1)
    _rot(cr, -20)
    shadow(cr, W, W, lambda c: c.rectangle(70, 300, 610, 140), dy=16, blur=18, color=(0, 0, 0, 0.25))
    _tube(cr, 70, 260, 375, 70, "#b8c4ca")
    _tube(cr, 240, 470, 375, 110, "teal")
    _tube(cr, 450, 660, 375, 150, "teal_dark")
    _line(cr, [(340, 325), (340, 425)], 8, "gold")
    _lens(cr, 665, 375, 62, p.get("rim", "gold_dark"))
    _lens(cr, 66, 375, 28, INK)
    cr.restore()
    return surf


def telescope_turn(p):
    surf, cr = canvas(W, W)
    _shadowed(cr, lambda c: (c.new_sub_path(), c.arc(375, 375, 150, 0, 2 * math.pi)), "teal_dark")
    _circle(cr, 375, 375, 105, "teal")
    _lens(cr, 375, 375, 62, "gold_dark")
    return surf


# ---------------------------------------------------------------------------
# Tools and small things
# ---------------------------------------------------------------------------

def tool(p):
    surf, cr = canvas(W, W)
    kind = p["tool"]
    cr.save()
    _rot(cr, float(p.get("angle", -40)))
    shadow(cr, W, W, lambda c: c.rectangle(90, 330, 570, 90), dy=16, blur=18, color=(0, 0, 0, 0.22))
    if kind == "saw":
        poly_path(cr, [(250, 290), (690, 330), (690, 420), (250, 440)])
        _fill_stroke(cr, "#cfd8dc")
        pts = [(250 + i * 27.5, 440 - i * 1.25 + (22 if i % 2 else 0)) for i in range(17)]
        _line(cr, pts, 8)
        rrect_path(cr, 70, 290, 200, 160, 50)
        _fill_stroke(cr, "coral")
        rrect_path(cr, 120, 335, 100, 60, 25)
        set_src(cr, "#00000000")
        cr.set_operator(cairo.OPERATOR_CLEAR)
        cr.fill_preserve()
        cr.set_operator(cairo.OPERATOR_OVER)
        set_src(cr, INK)
        cr.set_line_width(10)
        cr.stroke()
    elif kind == "driver":
        poly_path(cr, [(400, 360), (640, 362), (670, 375), (640, 388), (400, 390)])
        _fill_stroke(cr, "#cfd8dc")
        rrect_path(cr, 90, 320, 320, 110, 50)
        _fill_stroke(cr, "sun")
        for x in (160, 230, 300):
            _line(cr, [(x, 340), (x, 410)], 8, "gold_dark")
    elif kind == "pencil":
        poly_path(cr, [(160, 340), (560, 340), (680, 375), (560, 410), (160, 410)])
        _fill_stroke(cr, "sun")
        poly_path(cr, [(560, 340), (680, 375), (560, 410)])
        _fill_stroke(cr, "#f3d9a8")
        poly_path(cr, [(640, 364), (680, 375), (640, 386)])
        _fill_stroke(cr, INK, 4)
        rrect_path(cr, 90, 340, 80, 70, 14)
        _fill_stroke(cr, "coral")
    elif kind == "bar":
        _line(cr, [(110, 420), (560, 330), (640, 300), (690, 330)], 58, INK)
        _line(cr, [(110, 420), (560, 330), (640, 300), (690, 330)], 32, "coral_dark")
        _line(cr, [(110, 420), (90, 380)], 32, "coral_dark")
    elif kind == "scop":
        _line(cr, [(90, 375), (440, 375)], 46, INK)
        _line(cr, [(90, 375), (440, 375)], 24, "wood")
        rrect_path(cr, 50, 330, 70, 90, 20)
        _fill_stroke(cr, "coral")
        cr.move_to(440, 290)
        cr.curve_to(600, 270, 700, 330, 700, 375)
        cr.curve_to(700, 420, 600, 480, 440, 460)
        cr.close_path()
        _fill_stroke(cr, "#cfd8dc")
    elif kind == "plier":
        for s in (1, -1):
            _line(cr, [(100, 375 + 70 * s), (380, 375 + 20 * s), (470, 375 - 10 * s), (660, 375 - 20 * s)], 54, INK)
            _line(cr, [(100, 375 + 70 * s), (380, 375 + 20 * s)], 32, "coral")
            _line(cr, [(380, 375 + 20 * s), (470, 375 - 10 * s), (660, 375 - 20 * s)], 32, "#cfd8dc")
        _circle(cr, 420, 375, 26, "#90a4ae", 8)
    cr.restore()
    return surf


def wood_log(p):
    surf, cr = canvas(W, W)
    shadow(cr, W, W, lambda c: rrect_path(c, 120, 280, 520, 200, 100), dy=14, blur=18, color=(0, 0, 0, 0.25))
    rrect_path(cr, 150, 270, 460, 210, 20)
    _fill_stroke(cr, "wood")
    for y in (320, 375, 430):
        _line(cr, [(220, y), (540, y + 8)], 7, "wood_dark")
    cr.save()
    cr.translate(600, 375)
    cr.scale(0.5, 1)
    cr.new_sub_path()
    cr.arc(0, 0, 106, 0, 2 * math.pi)
    cr.restore()
    _fill_stroke(cr, "#e4c28e")
    for r in (60, 30):
        cr.save()
        cr.translate(600, 375)
        cr.scale(0.5, 1)
        cr.new_sub_path()
        cr.arc(0, 0, r, 0, 2 * math.pi)
        cr.restore()
        set_src(cr, "wood_dark")
        cr.set_line_width(6)
        cr.stroke()
    return surf


def gear(p):
    surf, cr = canvas(W, W)
    teeth = int(p.get("teeth", 10))

    def shape(c):
        pts = []
        for i in range(teeth * 4):
            a = i * 2 * math.pi / (teeth * 4)
            r = 230 if (i % 4) in (1, 2) else 180
            pts.append((375 + r * math.cos(a), 375 + r * math.sin(a)))
        poly_path(c, pts)
        c.new_sub_path()
        c.arc_negative(375, 375, 60, 2 * math.pi, 0)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    _shadowed(cr, shape, p.get("fill", "gold"))
    return surf


def button(p):
    surf, cr = canvas(W, W)
    _shadowed(cr, lambda c: (c.new_sub_path(), c.arc(375, 375, 200, 0, 2 * math.pi)), "#cfd8dc")
    _circle(cr, 375, 375, 145, p.get("fill", "coral"))
    cr.new_sub_path()
    cr.arc(375, 375, 100, math.radians(200), math.radians(260))
    set_src(cr, "#ffffffaa")
    cr.set_line_width(18)
    cr.stroke()
    return surf


def ball(p):
    surf, cr = canvas(W, W)
    fill = p.get("fill", "coral")
    _shadowed(cr, lambda c: (c.new_sub_path(), c.arc(375, 375, 230, 0, 2 * math.pi)), fill)
    _circle(cr, 375, 375, 110, "#ffffff", 10)
    text(cr, str(p.get("number", "")), 375, 380, 150, INK, family="DejaVu Sans")
    cr.new_sub_path()
    cr.arc(375, 375, 190, math.radians(200), math.radians(250))
    set_src(cr, "#ffffff99")
    cr.set_line_width(22)
    cr.stroke()
    return surf


# ---------------------------------------------------------------------------
# Photographs taken with the camera
# ---------------------------------------------------------------------------

def photo(p):
    surf, cr = canvas(W, W)
    cr.save()
    _rot(cr, float(p.get("angle", -6)))
    x, y, w, h = 130, 110, 490, 540
    _shadowed(cr, lambda c: c.rectangle(x, y, w, h), "#ffffff", 8)
    ix, iy, iw, ih = x + 30, y + 30, w - 60, h - 150
    cr.rectangle(ix, iy, iw, ih)
    cr.clip()
    scene = p.get("scene")
    set_src(cr, p.get("sky", "sky"))
    cr.paint()
    if scene == "grass":
        cr.rectangle(ix, iy + ih * 0.45, iw, ih)
        set_src(cr, "sea")
        cr.fill()
        for i in range(7):
            bx = ix + 40 + i * 55
            _line(cr, [(bx, iy + ih), (bx + 15, iy + ih * 0.6)], 14, "palm")
        # The stones the close-up shows, as the camera took them.
        from props.beach_close import grass_stones
        from props.room import Box
        grass_stones(cr, Box(ix + 10, iy + ih * 0.25, iw - 20, ih * 0.6), p)
    elif scene == "wood":
        set_src(cr, "wood")
        cr.paint()
        for i in range(6):
            _line(cr, [(ix, iy + 40 + i * 65), (ix + iw, iy + 55 + i * 65)], 6, "wood_dark")
        text(cr, p.get("mark", ""), ix + iw / 2, iy + ih / 2, 90, "#fffaf0", family="DejaVu Sans Mono",
             outline="wood_dark", outline_w=4)
    elif scene == "vase":
        set_src(cr, "cream")
        cr.paint()
        cr.move_to(300, 520)
        cr.curve_to(240, 420, 260, 320, 330, 260)
        cr.line_to(420, 260)
        cr.curve_to(490, 320, 510, 420, 450, 520)
        cr.close_path()
        _fill_stroke(cr, "teal", 8)
        cols = ["coral", "sun", "palm", "sky_top"]
        for i, n in enumerate(p.get("dots", [])):
            _circle(cr, 305 + i * 48, 400, 18, cols[(n - 1) % 4], 5)
            text(cr, str(n), 305 + i * 48, 450, 34, INK, family="DejaVu Sans")
    elif scene == "tv":
        set_src(cr, "#3a4a52")
        cr.paint()
        rrect_path(cr, ix + 40, iy + 50, iw - 80, ih - 110, 18)
        _fill_stroke(cr, "#7fe0ff", 10)
        text(cr, p.get("screen", ""), ix + iw / 2, iy + ih / 2 - 25, 80, "#14323a", family="DejaVu Sans Mono")
    cr.restore()
    return surf


DRAW = {
    "envelope": envelope, "card_turn": card_turn, "memo": memo, "folded": folded, "box_cover": box_cover,
    "key_box": key_box, "key": key, "capsule": capsule, "glass": glass, "bottle": bottle, "lens": lens,
    "pole": pole, "telescope": telescope, "telescope_turn": telescope_turn, "tool": tool,
    "wood_log": wood_log, "gear": gear, "button": button, "ball": ball, "photo": photo,
}


def load(src):
    path = os.path.join(src, "items", "items.json")
    with open(path, encoding="utf-8") as f:
        try:
            data = json.load(f)
        except json.JSONDecodeError as e:
            raise BuildError("%s:%d: %s" % (path, e.lineno, e.msg)) from None
    folder = data.get("_folder", "Item")
    return path, {folder + "/" + name: desc for name, desc in data.items() if not name.startswith("_")}


def render(desc):
    fn = DRAW.get(desc.get("draw"))
    if fn is None:
        raise BuildError("unknown item drawing %r" % desc.get("draw"))
    return fn(desc)


PHOTO_PROPS = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "props", f)
               for f in ("beach_close.py", "room.py")]


def jobs(ctx):
    path, table = load(ctx.src)
    res = []
    for output, desc in sorted(table.items()):
        if desc.get("draw") not in DRAW:
            raise BuildError("%s: %s names unknown drawing %r" % (path, output, desc.get("draw")))
        key = hashlib.sha256(json.dumps(desc, sort_keys=True).encode()).hexdigest()[:16]

        def build(out_path, ctx, output=output):
            save_png(render(load(ctx.src)[1][output]), out_path)
        # A photograph shows a close-up's objects, drawn by the room props.
        inputs = PHOTO_PROPS if desc.get("draw") == "photo" else []
        res.append(Job(output=output, inputs=inputs, build=build, version=key))
    return res
