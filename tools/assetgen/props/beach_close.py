"""Props of the beach's close-ups: the locks and their clues, what the events show.

Same contract as props/room.py: fn(cr, b, p) draws into the box b (cairo pixels,
top-left origin). The symbols a lock shares with its clue (arrows, shapes, marks,
pips) are drawn by one function each, so lock and clue always look alike.
"""
import json
import math
import os
import sys

import cairo

from draw.core import mix, poly_path, rgba, rgrad, rrect_path, set_src, star_path, text, vgrad, with_alpha
from props.room import Box, _ellipse, _ground_shadow, _outline, _planks, log, rock

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
ASSETS = os.path.join(os.path.dirname(os.path.dirname(TOOL)), "assets")
FONT = "DejaVu Sans"

# ---------------------------------------------------------------- shared symbols


def arrow(cr, cx, cy, r, direction, col="#ffffff", width=None):
    """An arrow pointing up (0), right (1) or down (2): the shelf dials and the drum."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(direction * math.pi / 2)
    w = width or r * 0.34
    poly_path(cr, [(-w / 2, r * 0.85), (-w / 2, -r * 0.1), (-r * 0.6, -r * 0.1), (0, -r * 0.9),
                   (r * 0.6, -r * 0.1), (w / 2, -r * 0.1), (w / 2, r * 0.85)])
    set_src(cr, col)
    cr.fill()
    cr.restore()


SHAPES = ["circle", "triangle", "square", "star", "diamond"]


def shape(cr, cx, cy, r, index, col, line=None):
    """Shape `index` of the deck shelf's dials: circle, triangle, square, star, diamond."""
    kind = SHAPES[index % len(SHAPES)]
    if kind == "circle":
        cr.arc(cx, cy, r * 0.8, 0, 2 * math.pi)
    elif kind == "triangle":
        poly_path(cr, [(cx, cy - r * 0.9), (cx + r * 0.9, cy + r * 0.7), (cx - r * 0.9, cy + r * 0.7)])
    elif kind == "square":
        cr.rectangle(cx - r * 0.7, cy - r * 0.7, r * 1.4, r * 1.4)
    elif kind == "star":
        star_path(cr, cx, cy, r * 0.95, r * 0.42)
    else:
        poly_path(cr, [(cx, cy - r), (cx + r * 0.72, cy), (cx, cy + r), (cx - r * 0.72, cy)])
    set_src(cr, col)
    if line:
        cr.fill_preserve()
        _outline(cr, line, max(2, r * 0.08))
    else:
        cr.fill()


def pips(cr, cx, cy, r, n, col="#24404a"):
    """n dots laid out like a die face (n up to 6): the box buttons and the stools."""
    layouts = {
        0: [], 1: [(0, 0)], 2: [(-1, -1), (1, 1)], 3: [(-1, -1), (0, 0), (1, 1)],
        4: [(-1, -1), (1, -1), (-1, 1), (1, 1)], 5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
        6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
    }
    for dx, dy in layouts[n]:
        cr.arc(cx + dx * r * 0.55, cy + dy * r * 0.55, r * 0.17, 0, 2 * math.pi)
        set_src(cr, col)
        cr.fill()


# The station wheels' marks and the box cover's back print the same three.
MARKS = "*+#"


def metal(cr, x, y, w, h, r=18, col="#6f7c86", edge="#2f383e"):
    rrect_path(cr, x, y, w, h, r)
    cr.set_source(vgrad(y, y + h, [(0, mix(col, "#ffffff", 0.18)), (1, mix(col, "#000000", 0.18))]))
    cr.fill_preserve()
    _outline(cr, edge, 5)
    for sx, sy in ((x + 16, y + 16), (x + w - 16, y + 16), (x + 16, y + h - 16), (x + w - 16, y + h - 16)):
        cr.arc(sx, sy, 6, 0, 2 * math.pi)
        set_src(cr, mix(col, "#000000", 0.35))
        cr.fill()


# ---------------------------------------------------------------- lock panels


def lock_panel(cr, b, p):
    """The plate a lock's buttons sit on."""
    metal(cr, b.x, b.y, b.w, b.h, 24, p.get("color", "#6f7c86"))


def digit_button(cr, b, p):
    """A round push button with its digit; pressed=True shows it pushed in."""
    cx, cy, r = b.x + b.w / 2, b.y + b.h / 2, min(b.w, b.h) * 0.42
    pressed = p.get("pressed", False)
    if not pressed:
        cr.arc(cx + 4, cy + 8, r, 0, 2 * math.pi)
        cr.set_source_rgba(0, 0, 0, 0.35)
        cr.fill()
    cr.arc(cx, cy + (6 if pressed else 0), r, 0, 2 * math.pi)
    col = p.get("color", "#e8e2d0")
    cr.set_source(rgrad(cx - r * 0.3, cy - r * 0.3, r * 0.1, r * 1.2,
                        [(0, mix(col, "#ffffff", 0.3)), (1, mix(col, "#000000", 0.45 if pressed else 0.2))]))
    cr.fill_preserve()
    _outline(cr, "#3d3a33", 4)
    if p.get("label"):
        text(cr, str(p["label"]), cx, cy + (6 if pressed else 0), r * 0.95, "#3d3a33", family=FONT)


def enter_bar(cr, b, p):
    """A wide enter button; pressed=True darkens it."""
    pressed = p.get("pressed", False)
    rrect_path(cr, b.x, b.y + (6 if pressed else 0), b.w, b.h, min(b.h / 2, 30))
    col = p.get("color", "coral")
    cr.set_source(vgrad(b.y, b.y + b.h, [(0, mix(col, "#ffffff", 0.15)),
                                         (1, mix(col, "#000000", 0.45 if pressed else 0.2))]))
    cr.fill_preserve()
    _outline(cr, mix(col, "#000000", 0.5), 5)
    text(cr, p.get("label", "ENTER"), b.x + b.w / 2, b.y + b.h / 2 + (6 if pressed else 0), min(b.h * 0.45, 70),
         "#ffffff", family=FONT)


def press_glow(cr, b, p):
    """The flash of a pressed control: a dark wash over its box."""
    rrect_path(cr, b.x, b.y, b.w, b.h, 18)
    cr.set_source_rgba(0, 0, 0, 0.32)
    cr.fill_preserve()
    cr.set_source_rgba(1, 1, 1, 0.5)
    cr.set_line_width(6)
    cr.stroke()


def wheel_window(cr, b, p):
    """The dark window of a number wheel (the game writes the digit), its mark above."""
    rrect_path(cr, b.x + 12, b.y + 30, b.w - 24, b.h - 60, 20)
    cr.set_source(vgrad(b.y, b.y + b.h, [(0, "#0c1418"), (0.5, "#2a3a42"), (1, "#0c1418")]))
    cr.fill_preserve()
    _outline(cr, "#c9d3d8", 5)
    for t in (0.2, 0.8):
        cr.move_to(b.x + 20, b.y + b.h * t)
        cr.line_to(b.x + b.w - 20, b.y + b.h * t)
        cr.set_source_rgba(1, 1, 1, 0.12)
        cr.set_line_width(3)
        cr.stroke()
    if p.get("mark"):
        text(cr, p["mark"], b.x + b.w / 2, b.y - 40, 80, "gold", family=FONT)


def dial(cr, b, p):
    """A round dial of the shelf lock with its arrow (value 0 up, 1 right, 2 down)."""
    cx, cy, r = b.x + b.w / 2, b.y + b.h / 2, min(b.w, b.h) * 0.42
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source(rgrad(cx - r * 0.3, cy - r * 0.3, r * 0.1, r * 1.1, [(0, "#3a6f7a"), (1, "#123a44")]))
    cr.fill_preserve()
    _outline(cr, "#cfe0e4", 6)
    arrow(cr, cx, cy, r * 0.8, int(p.get("value", 0)), "#ffffff")


def shape_window(cr, b, p):
    """A window of the deck shelf lock showing one shape."""
    rrect_path(cr, b.x + 14, b.y + 40, b.w - 28, b.h - 80, 16)
    set_src(cr, "#f6efe0")
    cr.fill_preserve()
    _outline(cr, "#5a3a1a", 5)
    r = min(b.w, b.h) * 0.3
    shape(cr, b.x + b.w / 2, b.y + b.h / 2, r, int(p.get("value", 0)), "teal_dark")


def pip_window(cr, b, p):
    """A push button of the bar box with a window counting its pips."""
    wx, wy, ww, wh = b.x + 15, b.y + 20, b.w - 30, b.h * 0.5
    rrect_path(cr, wx, wy, ww, wh, 14)
    set_src(cr, "#f6efe0")
    cr.fill_preserve()
    _outline(cr, "#2f383e", 5)
    pips(cr, wx + ww / 2, wy + wh / 2, min(ww, wh) * 0.6, int(p.get("value", 0)))
    bx, by, bw, bh = b.x + 25, b.y + b.h * 0.6, b.w - 50, b.h * 0.32
    pressed = p.get("pressed", False)
    rrect_path(cr, bx, by + (8 if pressed else 0), bw, bh, 18)
    set_src(cr, "#c0392b" if not pressed else "#7a241b")
    cr.fill_preserve()
    _outline(cr, "#5a1a12", 4)


def button_socket(cr, b, p):
    """The bar box's inside: three button seats, the middle one empty until fitted."""
    metal(cr, b.x, b.y, b.w, b.h, 20, "#8a96a0")
    for i in range(3):
        cx = b.x + b.w * (0.2 + 0.3 * i)
        cy = b.y + b.h * 0.5
        filled = i != 1 or p.get("fitted")
        rrect_path(cr, cx - b.w * 0.1, cy - b.h * 0.22, b.w * 0.2, b.h * 0.44, 14)
        set_src(cr, "#2f383e")
        cr.fill()
        if filled:
            rrect_path(cr, cx - b.w * 0.08, cy - b.h * 0.18, b.w * 0.16, b.h * 0.36, 12)
            set_src(cr, "#c0392b")
            cr.fill_preserve()
            _outline(cr, "#5a1a12", 4)


# ---------------------------------------------------------------- water


def water_fill(cr, b, p):
    """Open water filling the box, lighter near the top."""
    cr.rectangle(b.x, b.y, b.w, b.h)
    cr.set_source(vgrad(b.y, b.y + b.h, [(0, "sea_light"), (0.4, "sea"), (1, "sea_deep")]))
    cr.fill()


def underwater(cr, b, p):
    """Light playing on the water over whatever is below (seen through the glass)."""
    cr.rectangle(b.x, b.y, b.w, b.h)
    cr.set_source(vgrad(b.y, b.y + b.h, [(0, with_alpha("sea_light", 0.35)), (1, with_alpha("sea_deep", 0.3))]))
    cr.fill()
    for i in range(9):
        y = b.y + b.h * (i + 0.5) / 9
        cr.move_to(b.x, y)
        for xx in range(int(b.x), int(b.x + b.w) + 30, 30):
            cr.line_to(xx, y + 8 * math.sin(xx / 45.0 + i * 1.7))
        cr.set_source_rgba(1, 1, 1, 0.12)
        cr.set_line_width(4)
        cr.stroke()


def murk(cr, b, p):
    """Water stirred up: nothing below can be made out, only bubbles."""
    cr.rectangle(b.x, b.y, b.w, b.h)
    cr.set_source(vgrad(b.y, b.y + b.h, [(0, with_alpha("sea", 0.92)), (1, with_alpha("sea_deep", 0.95))]))
    cr.fill()
    for i in range(14):
        y = b.y + b.h * (i + 0.5) / 14
        cr.move_to(b.x, y)
        for xx in range(int(b.x), int(b.x + b.w) + 20, 20):
            cr.line_to(xx, y + 10 * math.sin(xx / 30.0 + i * 2.3))
        cr.set_source_rgba(1, 1, 1, 0.2)
        cr.set_line_width(5)
        cr.stroke()
    bubbles(cr, b, p)


def bubbles(cr, b, p):
    import numpy as np
    rng = np.random.default_rng(int(p.get("seed", 5)))
    for _ in range(int(p.get("n", 26))):
        x, y = b.x + rng.uniform(0.05, 0.95) * b.w, b.y + rng.uniform(0.05, 0.95) * b.h
        r = rng.uniform(6, 22)
        cr.arc(x, y, r, 0, 2 * math.pi)
        cr.set_source_rgba(1, 1, 1, 0.18)
        cr.fill_preserve()
        cr.set_source_rgba(1, 1, 1, 0.75)
        cr.set_line_width(3)
        cr.stroke()
        cr.arc(x - r * 0.35, y - r * 0.35, r * 0.22, 0, 2 * math.pi)
        cr.set_source_rgba(1, 1, 1, 0.9)
        cr.fill()


def crate_top(cr, b, p):
    """The crate in the water seen from above; lid shut with its button panel, or open."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    set_src(cr, "#5e3f22")
    cr.fill()
    if p.get("open"):
        cr.rectangle(x + 30, y + 30, w - 60, h - 60)
        cr.set_source(rgrad(x + w / 2, y + h / 2, 10, w * 0.6, [(0, "#3a2a1a"), (1, "#1a120a")]))
        cr.fill()
        # the lid swung up past the far edge
        poly_path(cr, [(x, y), (x + w, y), (x + w * 0.92, y - h * 0.22), (x + w * 0.08, y - h * 0.22)])
        set_src(cr, "#9a6a3c")
        cr.fill_preserve()
        _outline(cr, "#4a2e14", 4)
        return
    _planks(cr, x + 12, y + 12, w - 24, h - 24, "#9a6a3c", 5, line="#4a2e14")
    cr.rectangle(x + 12, y + 12, w - 24, h - 24)
    _outline(cr, "#4a2e14", 5)
    if p.get("panel"):
        px, py, pw, ph = x + w * 0.25, y + h * 0.2, w * 0.5, h * 0.6
        metal(cr, px, py, pw, ph, 12)
        spots = [(0.5, 0.22), (0.35, 0.48), (0.65, 0.48), (0.2, 0.72), (0.5, 0.72), (0.8, 0.72)]
        for sx, sy in spots:
            cr.arc(px + pw * sx, py + ph * sy, pw * 0.08, 0, 2 * math.pi)
            set_src(cr, "#e8e2d0")
            cr.fill()
        cr.rectangle(px + pw * 0.15, py + ph * 0.86, pw * 0.7, ph * 0.08)
        set_src(cr, "coral")
        cr.fill()


def grass_stones(cr, b, p):
    """Stones among the water grass, each carved with a shape and notched with dots:
    the key from a count to a shape of the deck shelf's dials."""
    x, y, w, h = b
    pairs = p.get("pairs", [[1, 1], [2, 2], [3, 3], [4, 4]])  # [shape, dots]: the close-up and its photograph
    for i, (sh, dots) in enumerate(pairs):
        cx = x + w * (i + 0.5) / len(pairs)
        cy = y + h * (0.45 + 0.12 * (i % 2))
        _ellipse(cr, cx, cy, w * 0.1, h * 0.3)
        cr.set_source(rgrad(cx - 20, cy - 30, 5, w * 0.14, [(0, "#b8b4ae"), (1, "#6d6a66")]))
        cr.fill_preserve()
        _outline(cr, "#4a4846", 4)
        shape(cr, cx, cy - h * 0.1, w * 0.06, sh, "#fffaf0", "#4a4846")
        step, r = w * 0.04, w * 0.013
        for k in range(dots):
            cr.arc(cx - (dots - 1) * step / 2 + k * step, cy + h * 0.14, r, 0, 2 * math.pi)
            set_src(cr, "#fffaf0")
            cr.fill()


def camera_icon(cr, b, p):
    """The camera drawn over a view worth a photograph."""
    x, y, w, h = b
    rrect_path(cr, x, y + h * 0.2, w, h * 0.8, 16)
    set_src(cr, "#2f383e")
    cr.fill_preserve()
    _outline(cr, "#ffffff", 5)
    rrect_path(cr, x + w * 0.3, y, w * 0.4, h * 0.28, 8)
    set_src(cr, "#2f383e")
    cr.fill_preserve()
    _outline(cr, "#ffffff", 5)
    cr.arc(x + w / 2, y + h * 0.6, h * 0.28, 0, 2 * math.pi)
    cr.set_source(rgrad(x + w / 2, y + h * 0.55, 2, h * 0.28, [(0, "#8fe3e6"), (1, "#0f3f55")]))
    cr.fill_preserve()
    _outline(cr, "#ffffff", 5)
    cr.arc(x + w * 0.85, y + h * 0.35, 7, 0, 2 * math.pi)
    set_src(cr, "coral")
    cr.fill()


# ---------------------------------------------------------------- wood and station


def log_ends(cr, b, p):
    """A stack of log ends in rows; the marks are painted on them from the top row down,
    left to right (the wood mark)."""
    x, y, w, h = b
    marks = p.get("marks", [])
    rows = p.get("rows", [4, 4, 3])
    n_max = max(rows)
    r = min(w / (2.1 * n_max), h / (2.1 * len(rows)))
    k = 0
    for ri, n in enumerate(rows):
        fy = (ri + 0.5) / len(rows)
        for i in range(n):
            cx = x + w / 2 + (i - (n - 1) / 2) * r * 2.05
            cy = y + h * fy
            cr.arc(cx, cy, r, 0, 2 * math.pi)
            cr.set_source(rgrad(cx, cy, 0, r, [(0, "#f0d2a0"), (0.75, "#d9b27a"), (1, "#8a5a30")]))
            cr.fill_preserve()
            _outline(cr, "#6e4522", 4)
            for t in (0.35, 0.62):
                cr.arc(cx, cy, r * t, 0, 2 * math.pi)
                set_src(cr, "#a8713f88")
                cr.set_line_width(2)
                cr.stroke()
            if k < len(marks) and marks[k] != "":
                text(cr, str(marks[k]), cx, cy, r * 1.2, "coral", family=FONT, outline="#ffffff", outline_w=4)
            k += 1


def saw_blade(cr, b, p):
    """A hand saw laid across its box, teeth down."""
    x, y, w, h = b
    poly_path(cr, [(x + w * 0.25, y + h * 0.2), (x + w, y + h * 0.35), (x + w, y + h * 0.8), (x + w * 0.25, y + h * 0.8)])
    cr.set_source(vgrad(y, y + h, [(0, "#e8eef0"), (1, "#9aa6ae")]))
    cr.fill_preserve()
    _outline(cr, "#4a545c", 3)
    for i in range(18):
        tx = x + w * 0.25 + i * (w * 0.75) / 18
        poly_path(cr, [(tx, y + h * 0.8), (tx + w * 0.02, y + h * 0.9), (tx + w * 0.04, y + h * 0.8)])
        set_src(cr, "#9aa6ae")
        cr.fill()
    rrect_path(cr, x, y + h * 0.15, w * 0.27, h * 0.7, 20)
    set_src(cr, "coral")
    cr.fill_preserve()
    _outline(cr, "coral_dark", 4)


def sawhorse_log(cr, b, p):
    """A log lying on the sawhorse, whole or sawn through."""
    x, y, w, h = b
    for dx in (0.2, 0.8):
        cr.move_to(x + w * (dx - 0.1), y + h)
        cr.line_to(x + w * (dx + 0.03), y + h * 0.45)
        cr.move_to(x + w * (dx + 0.1), y + h)
        cr.line_to(x + w * (dx - 0.03), y + h * 0.45)
    set_src(cr, "wood_dark")
    cr.set_line_width(18)
    cr.stroke()
    log(cr, Box(x, y + h * 0.2, w, h * 0.3), {"cut": p.get("cut", False)})


def equipment_box(cr, b, p):
    """The station's equipment box: shut with a keyhole, or open on its number wheels."""
    x, y, w, h = b
    metal(cr, x, y, w, h, 16, "#6f7c86")
    if p.get("open"):
        cr.rectangle(x + 30, y + 30, w - 60, h - 60)
        set_src(cr, "#2a3238")
        cr.fill()
        for i, m in enumerate(MARKS):
            wx = x + 60 + i * (w - 120) / 3
            rrect_path(cr, wx + 10, y + h * 0.35, (w - 120) / 3 - 20, h * 0.4, 10)
            set_src(cr, "#0c1418")
            cr.fill_preserve()
            _outline(cr, "#c9d3d8", 3)
            text(cr, m, wx + (w - 120) / 6, y + h * 0.24, 44, "gold", family=FONT)
        cr.rectangle(x + 60, y + h * 0.8, w - 120, h * 0.08)
        set_src(cr, "coral")
        cr.fill()
        # the door swung open to the left
        poly_path(cr, [(x, y), (x - w * 0.12, y + h * 0.06), (x - w * 0.12, y + h * 0.94), (x, y + h)])
        set_src(cr, "#5a6670")
        cr.fill_preserve()
        _outline(cr, "#2f383e", 4)
        return
    text(cr, "STATION", x + w / 2, y + h * 0.2, h * 0.09, "#e8eef0", family=FONT)
    cr.arc(x + w / 2, y + h * 0.55, 30, 0, 2 * math.pi)
    set_src(cr, "gold")
    cr.fill_preserve()
    _outline(cr, "gold_dark", 4)
    poly_path(cr, [(x + w / 2 - 8, y + h * 0.55), (x + w / 2 + 8, y + h * 0.55), (x + w / 2 + 12, y + h * 0.64),
                   (x + w / 2 - 12, y + h * 0.64)])
    set_src(cr, "#2f383e")
    cr.fill()
    cr.arc(x + w / 2, y + h * 0.55, 9, 0, 2 * math.pi)
    cr.fill()


def station_front(cr, b, p):
    """The ride station close: its door (open=True on the car waiting inside)."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "#ffffff"), (1, "#dfe8e8")]))
    cr.fill()
    dx, dy, dw, dh = x + w * 0.2, y + h * 0.15, w * 0.6, h * 0.85
    cr.rectangle(dx, dy, dw, dh)
    if p.get("open"):
        cr.set_source(vgrad(dy, dy + dh, [(0, "#2a3a44"), (1, "#101820")]))
        cr.fill()
        # the car on its cable inside
        cr.move_to(dx, dy + dh * 0.12)
        cr.line_to(dx + dw, dy + dh * 0.05)
        set_src(cr, "#8a96a0")
        cr.set_line_width(5)
        cr.stroke()
        car = p.get("car", 0.5)
        cx = dx + dw * car
        cr.move_to(cx, dy + dh * 0.09)
        cr.line_to(cx, dy + dh * 0.3)
        cr.stroke()
        rrect_path(cr, cx - dw * 0.28, dy + dh * 0.3, dw * 0.56, dh * 0.42, 24)
        set_src(cr, "coral")
        cr.fill_preserve()
        _outline(cr, "coral_dark", 4)
        rrect_path(cr, cx - dw * 0.22, dy + dh * 0.35, dw * 0.44, dh * 0.16, 12)
        set_src(cr, "#bfe9f2")
        cr.fill()
    else:
        cr.set_source(vgrad(dy, dy + dh, [(0, "#7a5838"), (1, "#5a4028")]))
        cr.fill_preserve()
        _outline(cr, "#3d2c1e", 4)
        cr.arc(dx + dw * 0.85, dy + dh * 0.5, 12, 0, 2 * math.pi)
        set_src(cr, "gold")
        cr.fill()
    rrect_path(cr, x + w * 0.25, y + h * 0.02, w * 0.5, h * 0.1, 10)
    set_src(cr, "teal_dark")
    cr.fill()
    text(cr, "STATION", x + w / 2, y + h * 0.07, h * 0.06, "#ffffff", family=FONT)


def ride_view(cr, b, p):
    """Seen from the car: the cable rising over the trees to the resort on the hill."""
    x, y, w, h = b
    cr.move_to(x, y + h * 0.75)
    cr.curve_to(x + w * 0.3, y + h * 0.5, x + w * 0.6, y + h * 0.35, x + w, y + h * 0.4)
    cr.line_to(x + w, y + h)
    cr.line_to(x, y + h)
    cr.close_path()
    set_src(cr, "palm")
    cr.fill()
    rx, ry = x + w * p.get("resort_x", 0.62), y + h * 0.3
    cr.rectangle(rx, ry, w * 0.28, h * 0.14)
    set_src(cr, "#f0e6d0")
    cr.fill_preserve()
    _outline(cr, "#6e4522", 3)
    poly_path(cr, [(rx - 15, ry), (rx + w * 0.14, ry - h * 0.08), (rx + w * 0.28 + 15, ry)])
    set_src(cr, "teal_dark")
    cr.fill()
    cr.move_to(x - 10, y + h * 0.1)
    cr.line_to(x + w + 10, y + h * p.get("cable_end", 0.28))
    set_src(cr, "#333b40")
    cr.set_line_width(5)
    cr.stroke()


# ---------------------------------------------------------------- shelf, fire, bar


def cabinet_open(cr, b, p):
    """The teal cabinet with its doors open: a small lock box inside, shut or open."""
    x, y, w, h = b
    _planks(cr, x, y, w, h, "#234447", 5, vertical=True, line="#163032")
    cr.rectangle(x, y, w, h)
    _outline(cr, "#102224", 5)
    for side in (0, 1):
        lx = x if side == 0 else x + w
        dw = w * 0.22 * (-1 if side == 0 else 1)
        poly_path(cr, [(lx, y), (lx + dw, y - h * 0.04), (lx + dw, y + h * 1.04), (lx, y + h)])
        set_src(cr, "#5f9ea0")
        cr.fill_preserve()
        _outline(cr, "#234447", 4)
    cr.rectangle(x + 10, y + h * 0.62, w - 20, 12)
    set_src(cr, "wood_dark")
    cr.fill()


def lock_box_dials(cr, b, p):
    """The lock box inside the cabinet: three little dials on its face; open=True lid up."""
    x, y, w, h = b
    metal(cr, x, y, w, h, 10, "#8a96a0")
    if p.get("open"):
        poly_path(cr, [(x, y), (x + w, y), (x + w * 0.9, y - h * 0.35), (x + w * 0.1, y - h * 0.35)])
        set_src(cr, "#6f7c86")
        cr.fill_preserve()
        _outline(cr, "#2f383e", 4)
        cr.rectangle(x + 14, y + 10, w - 28, h * 0.3)
        set_src(cr, "#1a2024")
        cr.fill()
        return
    for i in range(3):
        cx = x + w * (0.2 + 0.3 * i)
        cr.arc(cx, y + h * 0.55, w * 0.11, 0, 2 * math.pi)
        set_src(cr, "#123a44")
        cr.fill_preserve()
        _outline(cr, "#cfe0e4", 3)


def paper_heap(cr, b, p):
    """The blackened envelope laid on the branches, ready to catch fire."""
    x, y, w, h = b
    poly_path(cr, [(x, y + h * 0.5), (x + w * 0.3, y + h * 0.1), (x + w * 0.8, y), (x + w, y + h * 0.45),
                   (x + w * 0.75, y + h), (x + w * 0.2, y + h * 0.9)])
    set_src(cr, "#2a2624")
    cr.fill_preserve()
    _outline(cr, "#f4f0e6", 3)
    cr.move_to(x + w * 0.3, y + h * 0.3)
    cr.line_to(x + w * 0.7, y + h * 0.7)
    cr.set_source_rgba(1, 1, 1, 0.25)
    cr.set_line_width(3)
    cr.stroke()


def painted_arrows(cr, b, p):
    """Arrows painted on the drum's side, read from left to right."""
    x, y, w, h = b
    dirs = p.get("dirs", [1, 1, 2])
    for i, d in enumerate(dirs):
        cx = x + w * (i + 0.5) / len(dirs)
        arrow(cr, cx, y + h / 2, min(w / len(dirs), h) * 0.4, d, "#fffaf0")


def seat_pips(cr, b, p):
    """Dots painted on a stool's seat."""
    pips(cr, b.x + b.w / 2, b.y + b.h / 2, min(b.w, b.h), int(p.get("n", 1)), "#fffaf0")


def hatch_open(cr, b, p):
    """The floor hatch open: the lid thrown back, a dark hole beneath."""
    x, y, w, h = b
    poly_path(cr, [(x + w * 0.12, y), (x + w * 0.88, y), (x + w, y + h), (x, y + h)])
    cr.set_source(rgrad(x + w / 2, y + h / 2, 10, w * 0.6, [(0, "#2a1f14"), (1, "#120c06")]))
    cr.fill()
    poly_path(cr, [(x + w * 0.12, y), (x + w * 0.88, y), (x + w * 0.8, y - h * 0.55), (x + w * 0.2, y - h * 0.55)])
    set_src(cr, "#7a5838")
    cr.fill_preserve()
    _outline(cr, "#3d2c1e", 4)


def pry_bar(cr, b, p):
    """The red bar used as a lever, its flat end in the box (lower left) and raised to the upper right."""
    x, y, w, h = b
    cr.move_to(x, y + h)
    cr.line_to(x + w, y)
    set_src(cr, "#c0392b")
    cr.set_line_width(max(14, w * 0.05))
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()
    cr.move_to(x, y + h)
    cr.line_to(x + w, y)
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.set_line_width(4)
    cr.stroke()


# ---------------------------------------------------------------- deck, door, box, rock


def shed_door(cr, b, p):
    """The shed's door as view 03 shows it: grey-blue, gold knob, in cream planks."""
    x, y, w, h = b
    _planks(cr, x - w * 0.4, y - h * 0.1, w * 1.8, h * 1.1, "#e8d5b0", 9, vertical=True, line="#a08660")
    cr.rectangle(x, y, w, h)
    set_src(cr, "#7a9aa0")
    cr.fill_preserve()
    _outline(cr, "#2f4a50", 6)
    for k in range(2):
        rrect_path(cr, x + w * 0.14, y + h * (0.07 + k * 0.47), w * 0.72, h * 0.4, 6)
        _outline(cr, "#5a7a80", 4)
    kx, ky = x + w * 0.84, y + h * 0.52
    cr.arc(kx, ky, 16, 0, 2 * math.pi)
    set_src(cr, "gold")
    cr.fill()
    cr.arc(kx, ky - 46, 6, 0, 2 * math.pi)
    set_src(cr, "#1a1408")
    cr.fill()


def low_box(cr, b, p):
    """The low box on the deck: a plate of four shape windows on its front; open shows inside."""
    x, y, w, h = b
    _planks(cr, x, y, w, h, "#b98552", 4)
    cr.rectangle(x, y, w, h)
    _outline(cr, "#6e4522", 5)
    if p.get("open"):
        cr.rectangle(x + 20, y + 20, w - 40, h * 0.55)
        set_src(cr, "#3a2a1a")
        cr.fill()
        poly_path(cr, [(x, y), (x + w, y), (x + w * 0.95, y - h * 0.4), (x + w * 0.05, y - h * 0.4)])
        set_src(cr, "#a8713f")
        cr.fill_preserve()
        _outline(cr, "#6e4522", 4)
        return
    metal(cr, x + w * 0.2, y + h * 0.25, w * 0.6, h * 0.45, 10)
    for i in range(4):
        rrect_path(cr, x + w * (0.24 + 0.13 * i), y + h * 0.33, w * 0.1, h * 0.28, 6)
        set_src(cr, "#f6efe0")
        cr.fill()


def door_lock(cr, b, p):
    """The shed door's lock plate: a small hole above the handle; the pencil pushes the catch inside.
    pencil: 0 none, 1 in the hole, 2 pushed home."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "#8aa4aa"), (1, "#6f8f95")]))
    cr.fill()
    metal(cr, x + w * 0.3, y + h * 0.1, w * 0.4, h * 0.8, 16, "#c9a227", "#7a5f10")
    cr.arc(x + w / 2, y + h * 0.3, 16, 0, 2 * math.pi)
    set_src(cr, "#1a1408")
    cr.fill()
    cr.arc(x + w / 2, y + h * 0.62, w * 0.1, 0, 2 * math.pi)
    set_src(cr, "gold_dark")
    cr.fill_preserve()
    _outline(cr, "#5a4508", 4)
    stage = int(p.get("pencil", 0))
    if stage:
        depth = 0 if stage == 1 else w * 0.12
        cr.save()
        cr.translate(x + w / 2, y + h * 0.3)
        cr.rotate(-0.5)
        cr.rectangle(8 - depth * 0 + depth, -11, w * 0.55 - depth, 22)
        set_src(cr, "sun")
        cr.fill_preserve()
        _outline(cr, "#8a6a00", 3)
        cr.restore()
    if stage == 2:
        text(cr, "click", x + w * 0.5, y + h * 0.12, 40, "#ffffff", family=FONT)


def shed_inside(cr, b, p):
    """Inside the shed: a shelf (the glass stands on it) and a wooden box on the floor."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "#3a3028"), (1, "#201a14")]))
    cr.fill()
    cr.rectangle(x + w * 0.1, y + h * 0.18, w * 0.8, 16)
    set_src(cr, "wood")
    cr.fill()


def crate(cr, b, p):
    """A wooden box; nailed=True shows the nails of its lid, open=True its inside."""
    x, y, w, h = b
    _planks(cr, x, y + h * 0.2, w, h * 0.8, "#a8713f", 4, line="#5a3a1a")
    cr.rectangle(x, y + h * 0.2, w, h * 0.8)
    _outline(cr, "#4a2e14", 5)
    if p.get("open"):
        poly_path(cr, [(x, y + h * 0.2), (x + w, y + h * 0.2), (x + w * 0.9, y), (x + w * 0.1, y)])
        set_src(cr, "#2a1f14")
        cr.fill()
        return
    poly_path(cr, [(x, y + h * 0.2), (x + w, y + h * 0.2), (x + w * 0.9, y), (x + w * 0.1, y)])
    set_src(cr, "#c08850")
    cr.fill_preserve()
    _outline(cr, "#4a2e14", 4)
    if p.get("nailed", True):
        for t in (0.15, 0.5, 0.85):
            cr.arc(x + w * t, y + h * 0.1, 6, 0, 2 * math.pi)
            set_src(cr, "#8a8f94")
            cr.fill()


def crate_inside(cr, b, p):
    """The opened box seen from above: straw, where the shovel lies."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    set_src(cr, "#5e3f22")
    cr.fill()
    cr.rectangle(x + 30, y + 30, w - 60, h - 60)
    cr.set_source(rgrad(x + w / 2, y + h / 2, 10, w * 0.7, [(0, "#e8c878"), (1, "#a8803a")]))
    cr.fill()
    import numpy as np
    rng = np.random.default_rng(9)
    for _ in range(120):
        sx, sy = x + 40 + rng.uniform(0, w - 80), y + 40 + rng.uniform(0, h - 80)
        a = rng.uniform(0, math.pi)
        cr.move_to(sx, sy)
        cr.line_to(sx + 30 * math.cos(a), sy + 30 * math.sin(a))
        cr.set_source_rgba(0.55, 0.4, 0.15, 0.5)
        cr.set_line_width(2)
        cr.stroke()


def shake_lines(cr, b, p):
    """Motion strokes beside something that would not move."""
    x, y, w, h = b
    for side in (0, 1):
        for k in range(3):
            sx = x - 20 - k * 22 if side == 0 else x + w + 20 + k * 22
            cr.move_to(sx, y + h * 0.3)
            cr.curve_to(sx + (8 if side else -8), y + h * 0.45, sx - (8 if side else -8), y + h * 0.6, sx, y + h * 0.75)
            cr.set_source_rgba(1, 1, 1, 0.9)
            cr.set_line_width(6)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.stroke()


def sand_cross(cr, b, p):
    """A cross scratched in the sand where something is buried."""
    x, y, w, h = b
    for a, c in (((x, y), (x + w, y + h)), ((x + w, y), (x, y + h))):
        cr.move_to(*a)
        cr.line_to(*c)
        set_src(cr, "#b8935c")
        cr.set_line_width(p.get("width", 14))
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()


def dug_hole(cr, b, p):
    x, y, w, h = b
    _ellipse(cr, x + w / 2, y + h / 2, w / 2, h / 2)
    cr.set_source(rgrad(x + w / 2, y + h / 2, 0, w / 2, [(0, "#4a3820"), (0.75, "#8a6a40"), (1, "#d9b77e")]))
    cr.fill()
    for k in range(6):
        a = math.pi * (1.1 + 0.16 * k)
        cr.arc(x + w / 2 + math.cos(a) * w * 0.62, y + h / 2 + math.sin(a) * h * 0.7, p.get("clump", 14), 0, 2 * math.pi)
        set_src(cr, "sand_dark")
        cr.fill()


# ---------------------------------------------------------------- items laid in a close-up

_ITEMS = None


def _item_table():
    global _ITEMS
    if _ITEMS is None:
        gen = os.path.join(TOOL, "generators")
        if gen not in sys.path:
            sys.path.insert(0, gen)
        import items_draw
        _ITEMS = (items_draw, items_draw.load(ASSETS)[1])
    return _ITEMS


def item_pic(cr, b, p):
    """An inventory item's own picture, scaled into the box: it looks the same in the bar."""
    mod, table = _item_table()
    desc = table.get("Item/" + p["item"])
    if desc is None:
        raise ValueError("no item picture %s" % p["item"])
    surf = mod.render(desc)
    s = min(b.w, b.h) / 750.0 * float(p.get("zoom", 1.0))
    cr.save()
    cr.translate(b.x + b.w / 2, b.y + b.h / 2)
    cr.rotate(math.radians(float(p.get("angle", 0))))
    cr.scale(s, s)
    cr.set_source_surface(surf, -375, -375)
    cr.paint()
    cr.restore()


PROPS = {
    "lock_panel": lock_panel, "digit_button": digit_button, "enter_bar": enter_bar, "press_glow": press_glow,
    "wheel_window": wheel_window, "dial": dial, "shape_window": shape_window, "pip_window": pip_window,
    "button_socket": button_socket, "water_fill": water_fill, "underwater": underwater, "murk": murk, "bubbles": bubbles,
    "crate_top": crate_top, "grass_stones": grass_stones, "camera_icon": camera_icon, "log_ends": log_ends,
    "saw_blade": saw_blade, "sawhorse_log": sawhorse_log, "equipment_box": equipment_box,
    "station_front": station_front, "ride_view": ride_view, "cabinet_open": cabinet_open,
    "lock_box_dials": lock_box_dials, "paper_heap": paper_heap, "painted_arrows": painted_arrows,
    "seat_pips": seat_pips, "hatch_open": hatch_open, "pry_bar": pry_bar, "low_box": low_box,
    "door_lock": door_lock, "shed_inside": shed_inside, "crate": crate, "crate_inside": crate_inside,
    "shake_lines": shake_lines, "sand_cross": sand_cross, "dug_hole": dug_hole, "item_pic": item_pic,
    "rock_big": rock, "shed_door": shed_door,
}
