"""Props of the resort's close-ups (rooms 1 to 3): lock panels, dial states, the safe's
stages, the clock and its hands, the radio, the scale, the telescope views and the gate.

Same contract as room.py: fn(cr, b, p) draws into the box b (cairo pixels, top-left
origin). Clues are drawn large and plain: each must read at phone size.
"""
import importlib.util
import math
import os
import sys

import cairo

from draw.core import mix, poly_path, rgba, rgrad, rrect_path, set_src, text, vgrad
from draw.scenes import cloud, palm as _palm
from props.room import _gear_path, _outline

INK = "#24404a"
# Ball colours, by ball number 1 to 4 (the items' own colours).
BALL = {1: "coral", 2: "sun", 3: "palm", 4: "sky_top"}
MONO = "DejaVu Sans Mono"


def _fill(cr, col, line=None, w=3):
    set_src(cr, col)
    if line:
        cr.fill_preserve()
        _outline(cr, line, w)
    else:
        cr.fill()


def _ellipse(cr, cx, cy, rx, ry):
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def _metal(x0, x1, dark="#4a5a64", light="#8fa2ae"):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    for off, c in ((0, dark), (0.4, light), (1, mix(dark, "#000000", 0.25))):
        g.add_color_stop_rgba(off, *rgba(c))
    return g


def _wood(cr, x, y, w, h, col="#b98552", n=4):
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, mix(col, "#ffffff", 0.08)), (1, mix(col, "#000000", 0.2))]))
    cr.fill()
    for k in range(1, n):
        cr.move_to(x, y + h * k / n)
        cr.line_to(x + w, y + h * k / n)
    _outline(cr, mix(col, "#000000", 0.3), 2)
    cr.rectangle(x, y, w, h)
    _outline(cr, "#4a2e14", 4)


# ---------------------------------------------------------------- small pieces

def shell(cr, cx, cy, r, col="#fff1e0"):
    """A scallop shell, its hinge at the bottom."""
    cr.move_to(cx, cy + r * 0.7)
    cr.curve_to(cx - r * 1.3, cy + r * 0.1, cx - r * 0.9, cy - r * 1.1, cx, cy - r)
    cr.curve_to(cx + r * 0.9, cy - r * 1.1, cx + r * 1.3, cy + r * 0.1, cx, cy + r * 0.7)
    _fill(cr, col, "#b0704a", max(2, r * 0.12))
    for k in range(-2, 3):
        cr.move_to(cx, cy + r * 0.6)
        cr.line_to(cx + k * r * 0.4, cy - r * 0.85)
    _outline(cr, "#c98d6a", max(1.5, r * 0.07))


def ball(cr, cx, cy, r, n):
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source(rgrad(cx - r * 0.35, cy - r * 0.35, r * 0.1, r * 1.1,
                        [(0, mix(BALL[n], "#ffffff", 0.45)), (1, mix(BALL[n], "#000000", 0.2))]))
    cr.fill_preserve()
    _outline(cr, INK, max(2, r * 0.08))
    cr.arc(cx, cy, r * 0.45, 0, 2 * math.pi)
    _fill(cr, "#ffffff")
    text(cr, str(n), cx, cy, r * 0.62, INK, family="DejaVu Sans")


def _gear(cr, cx, cy, r, teeth=10, col="gold"):
    _gear_path(cr, cx, cy, r, teeth)
    _fill(cr, col, "gold_dark", max(2, r * 0.05))
    cr.arc(cx, cy, r * 0.22, 0, 2 * math.pi)
    _fill(cr, "#5a4a20")


def _glass_shape(cr, x, y, w, h, level):
    """A tumbler in the box x, y, w, h (cairo), water up to level (0..1)."""
    def outline():
        cr.move_to(x, y)
        cr.line_to(x + w, y)
        cr.line_to(x + w * 0.86, y + h)
        cr.line_to(x + w * 0.14, y + h)
        cr.close_path()
    outline()
    _fill(cr, "#e6f8ffaa")
    if level > 0:
        cr.save()
        outline()
        cr.clip()
        top = y + h * (1 - level)
        cr.rectangle(x, top, w, h)
        _fill(cr, "#5fc4e6cc")
        cr.restore()
    outline()
    _outline(cr, "#3f6f80", max(2, w * 0.04))


def pliers(cr, cx, cy, s, angle=0.0):
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    for sgn in (-1, 1):
        cr.move_to(0, 0)
        cr.curve_to(s * 0.3, sgn * s * 0.05, s * 0.8, sgn * s * 0.18, s * 1.2, sgn * s * 0.22)
        set_src(cr, "coral")
        cr.set_line_width(s * 0.14)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.stroke()
        cr.move_to(0, 0)
        cr.line_to(-s * 0.45, sgn * s * 0.05)
        set_src(cr, "#8a98a0")
        cr.set_line_width(s * 0.12)
        cr.stroke()
    cr.arc(0, 0, s * 0.08, 0, 2 * math.pi)
    _fill(cr, "#5a6a74")
    cr.restore()


def key_shape(cr, cx, cy, s, head=True, bit=True, angle=0.0):
    """A room key lying to the right of cx, cy; head and bit can be drawn alone (it breaks)."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    if head:
        cr.arc(-s * 0.55, 0, s * 0.32, 0, 2 * math.pi)
        cr.arc_negative(-s * 0.55, 0, s * 0.13, 2 * math.pi, 0)
        _fill(cr, "gold", "gold_dark", 3)
        cr.rectangle(-s * 0.25, -s * 0.07, s * 0.3, s * 0.14)
        _fill(cr, "gold", "gold_dark", 2)
    if bit:
        cr.rectangle(s * 0.05, -s * 0.07, s * 0.6, s * 0.14)
        cr.rectangle(s * 0.45, s * 0.05, s * 0.1, s * 0.16)
        cr.rectangle(s * 0.58, s * 0.05, s * 0.07, s * 0.1)
        _fill(cr, "gold", "gold_dark", 2)
    cr.restore()


def screwdriver(cr, cx, cy, s, angle=0.0):
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    rrect_path(cr, -s * 0.6, -s * 0.1, s * 0.5, s * 0.2, s * 0.08)
    _fill(cr, "sun", INK, 3)
    cr.rectangle(-s * 0.1, -s * 0.03, s * 0.6, s * 0.06)
    _fill(cr, "#9aa8b0", INK, 2)
    cr.restore()


def lens(cr, cx, cy, r, col="#9fe3ff"):
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source(rgrad(cx - r * 0.3, cy - r * 0.3, 0, r, [(0, "#ffffff"), (1, col)]))
    cr.fill_preserve()
    _outline(cr, "#5a4a20", r * 0.12)


# ---------------------------------------------------------------- generic panels

def plate(cr, b, p):
    """A lock plate: rounded metal or wood panel."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, p.get("r", 26))
    if p.get("wood"):
        cr.set_source(vgrad(y, y + h, [(0, "#b98552"), (1, "#7a4f2a")]))
    else:
        cr.set_source(_metal(x, x + w, p.get("dark", "#3f4d56"), p.get("light", "#7f929e")))
    cr.fill_preserve()
    _outline(cr, "#1f282e", 5)


def window_cell(cr, b, p):
    """A dark recessed window (a wheel or a letter shows through it)."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, 14)
    cr.set_source(vgrad(y, y + h, [(0, "#0c1418"), (0.5, "#26343c"), (1, "#0c1418")]))
    cr.fill_preserve()
    _outline(cr, "#000000", 4)
    for t in (0.12, 0.88):
        cr.move_to(x + 8, y + h * t)
        cr.line_to(x + w - 8, y + h * t)
    _outline(cr, "#ffffff22", 3)
    if p.get("arrow", True):
        poly_path(cr, [(x + w / 2 - 18, y + 28), (x + w / 2 + 18, y + 28), (x + w / 2, y + 8)])
        _fill(cr, "#ffffff55")


def enter_bar(cr, b, p):
    """The long enter button under a lock; pressed=True sinks it."""
    x, y, w, h = b
    pressed = p.get("pressed")
    rrect_path(cr, x, y + (6 if pressed else 0), w, h - 6, 20)
    col = p.get("color", "teal")
    cr.set_source(vgrad(y, y + h, [(0, mix(col, "#000000" if pressed else "#ffffff", 0.25)), (1, col)]))
    cr.fill_preserve()
    _outline(cr, "#0a2a30", 4)
    text(cr, p.get("label", "ENTER"), x + w / 2, y + h / 2 + (6 if pressed else 0), min(h * 0.45, 60), "#ffffff",
         outline="#0a2a30", outline_w=3)


def button_cap(cr, b, p):
    """A square push button with a label; pressed=True sinks it."""
    x, y, w, h = b
    pressed = p.get("pressed")
    d = 6 if pressed else 0
    rrect_path(cr, x + 4, y + 4 + d, w - 8, h - 8 - d, 12)
    col = p.get("color", "#e9e2d0")
    cr.set_source(vgrad(y, y + h, [(0, mix(col, "#000000" if pressed else "#ffffff", 0.3)), (1, col)]))
    cr.fill_preserve()
    _outline(cr, "#1f282e", 3)
    if p.get("label"):
        text(cr, p["label"], x + w / 2, y + h / 2 + d / 2, min(w, h) * p.get("size", 0.45), p.get("ink", INK),
             family=p.get("family", "Liberation Sans"))


# ---------------------------------------------------------------- view 10

def towel_shells(cr, b, p):
    """A striped towel over a deck chair with rows of shells laid on it (the chest's clue)."""
    x, y, w, h = b
    poly_path(cr, [(x + w * 0.05, y), (x + w * 0.95, y + h * 0.02), (x + w, y + h), (x, y + h * 0.98)])
    cr.save()
    cr.clip_preserve()
    _fill(cr, "#ffffff")
    for k in range(0, 12, 2):
        cr.rectangle(x, y + h * k / 12, w, h / 12)
        _fill(cr, "#ffd9c8")
    cr.restore()
    rows = p.get("rows", [])
    for i, n in enumerate(rows):
        cy = y + h * (i + 0.5) / len(rows)
        for k in range(n):
            shell(cr, x + w * 0.5 + (k - (n - 1) / 2) * w * 0.2, cy, min(h / len(rows) * 0.34, w * 0.08))


def beach_window(cr, b, p):
    """The beach seen from the chairs: far and small, only the telescope shows detail.
    Sky over the top third, the sea down to 0.6, then sand."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "sky_top"), (0.3, "sky"), (0.333, "#d8f3f7"), (0.333, "sea_deep"),
                                   (0.5, "sea"), (0.6, "sea_light"), (0.6, "sand"), (1, "sand_dark")]))
    cr.fill()
    cloud(cr, x + w * 0.25, y + h * 0.1, h * 0.05, "#ffffffd8")
    cloud(cr, x + w * 0.7, y + h * 0.18, h * 0.04, "#ffffffd8")
    # palm with a tiny flag (left), birds (middle), flowers (right), marks in the sand (bottom)
    _palm(cr, x + w * 0.22, y + h * 0.74, h * 0.26, -0.1, "#8a6240", "palm", 5)
    fx = x + w * 0.27
    cr.move_to(fx, y + h * 0.62)
    cr.line_to(fx, y + h * 0.55)
    _outline(cr, "#5a4a3a", 2)
    cr.rectangle(fx, y + h * 0.55, 16, 10)
    _fill(cr, "#ffffff")
    for k in range(3):
        bx, by = x + w * (0.45 + 0.04 * k), y + h * (0.72 + 0.02 * (k % 2))
        cr.move_to(bx - 7, by)
        cr.curve_to(bx - 3, by - 5, bx, by - 2, bx, by)
        cr.curve_to(bx, by - 2, bx + 3, by - 5, bx + 7, by)
        _outline(cr, "#2a3a44", 2)
    for k in range(6):
        cr.arc(x + w * (0.8 + 0.03 * k), y + h * (0.86 + 0.03 * (k % 2)), 6, 0, 2 * math.pi)
        _fill(cr, ["coral", "sun", "#ff9fd0"][k % 3])
    for k in range(4):
        cr.move_to(x + w * (0.42 + 0.035 * k), y + h * 0.9)
        cr.line_to(x + w * (0.44 + 0.035 * k), y + h * 0.93)
    _outline(cr, "#b08a5a", 2)


def scope_view(cr, b, p):
    """What the telescope shows: one thing, large, in a round field of view."""
    x, y, w, h = b
    cx, cy, r = x + w / 2, y + h / 2, min(w, h) * 0.47
    cr.rectangle(x, y, w, h)
    _fill(cr, "#05080a")
    cr.save()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.clip()
    what = p.get("show")
    if what in ("sea", "birds", "flag"):
        cr.rectangle(x, y, w, h)
        cr.set_source(vgrad(y, y + h, [(0, "sky_top"), (0.6, "sky"), (0.6, "sea_deep"), (1, "sea")]))
        cr.fill()
    else:
        cr.rectangle(x, y, w, h)
        cr.set_source(vgrad(y, y + h, [(0, "sand"), (1, "sand_dark")]))
        cr.fill()
    if what == "sea":
        for k in range(6):
            cr.move_to(x + 60, y + h * (0.66 + 0.05 * k))
            for i in range(8):
                cr.rel_curve_to(25, -12, 55, -12, 80, 0)
        _outline(cr, "#ffffff66", 4)
        poly_path(cr, [(cx - 120, cy + 40), (cx + 120, cy + 40), (cx + 90, cy + 90), (cx - 90, cy + 90)])
        _fill(cr, "#ffffff", INK, 4)
        poly_path(cr, [(cx - 10, cy + 36), (cx - 10, cy - 150), (cx + 110, cy + 30)])
        _fill(cr, "#fffaf0", INK, 4)
    elif what == "birds":
        for k, (bx, by, s) in enumerate([(0.35, 0.3, 60), (0.55, 0.25, 46), (0.62, 0.42, 70), (0.42, 0.5, 40)]):
            px, py = x + w * bx, y + h * by
            cr.move_to(px - s, py)
            cr.curve_to(px - s / 2, py - s * 0.6, px - s * 0.1, py - s * 0.3, px, py)
            cr.curve_to(px + s * 0.1, py - s * 0.3, px + s / 2, py - s * 0.6, px + s, py)
            _outline(cr, "#2a3a44", 8)
    elif what == "flag":
        # the palm's flag, close: what it says changes once the radio is connected
        _palm(cr, x + w * 0.28, y + h * 1.05, h * 0.95, -0.05, "#8a6240", "palm", 10)
        px = x + w * 0.52
        cr.move_to(px, y + h * 0.92)
        cr.line_to(px, y + h * 0.2)
        _outline(cr, "#5a4a3a", 10)
        fx, fy, fw, fh = px, y + h * 0.2, w * 0.36, h * 0.26
        cr.move_to(fx, fy)
        cr.curve_to(fx + fw * 0.4, fy - 20, fx + fw * 0.6, fy + 20, fx + fw, fy)
        cr.line_to(fx + fw, fy + fh)
        cr.curve_to(fx + fw * 0.6, fy + fh + 20, fx + fw * 0.4, fy + fh - 20, fx, fy + fh)
        cr.close_path()
        _fill(cr, "#ffffff", INK, 5)
        text(cr, p.get("text", ""), fx + fw / 2, fy + fh / 2, fh * 0.55, "coral_dark", family="DejaVu Sans",
             max_w=fw * 0.85)
    elif what == "sand":
        # letters drawn in the sand, seen from above the deck
        text(cr, p.get("text", ""), cx, cy, h * 0.3, "#b08a5a", family="DejaVu Sans", outline="#8a6a3a",
             outline_w=3)
        for k in range(9):
            cr.arc(x + w * (0.15 + 0.09 * k), y + h * (0.78 + 0.05 * (k % 2)), 6, 0, 2 * math.pi)
            _fill(cr, "#fff1e0")
    elif what == "flowers":
        for k in range(7):
            fx, fy = x + w * (0.25 + 0.08 * k), y + h * (0.45 + 0.12 * (k % 3))
            cr.move_to(fx, fy)
            cr.line_to(fx, y + h)
            _outline(cr, "palm_dark", 8)
            for j in range(6):
                a = j * math.pi / 3
                cr.arc(fx + 26 * math.cos(a), fy + 26 * math.sin(a), 20, 0, 2 * math.pi)
                _fill(cr, ["coral", "sun", "#ff9fd0"][k % 3])
            cr.arc(fx, fy, 16, 0, 2 * math.pi)
            _fill(cr, "#fff1a0")
    cr.restore()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source(rgrad(cx, cy, r * 0.75, r, [(0, (0, 0, 0, 0)), (1, (0, 0, 0, 0.75))]))
    cr.fill()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    _outline(cr, "#000000", 10)


def side_box(cr, b, p):
    """The little box beside the chairs, seen from above with its lid off."""
    x, y, w, h = b
    _wood(cr, x, y, w, h, "#b98552", 3)
    rrect_path(cr, x + w * 0.1, y + h * 0.12, w * 0.8, h * 0.76, 8)
    cr.set_source(vgrad(y, y + h, [(0, "#2a1a0a"), (1, "#5a3a1a")]))
    cr.fill()


def low_table(cr, b, p):
    """The low round table with a drawer; the drawer's state and what sits in the lock vary."""
    x, y, w, h = b
    cr.rectangle(x + w * 0.1, y + h * 0.45, w * 0.08, h * 0.55)
    cr.rectangle(x + w * 0.82, y + h * 0.45, w * 0.08, h * 0.55)
    _fill(cr, "wood_dark")
    _ellipse(cr, x + w / 2, y + h * 0.22, w * 0.5, h * 0.16)
    cr.set_source(vgrad(y, y + h * 0.4, [(0, "#c99a62"), (1, "wood")]))
    cr.fill_preserve()
    _outline(cr, "#4a2e14", 4)
    dx, dy, dw, dh = x + w * 0.2, y + h * 0.4, w * 0.6, h * 0.22
    state = p.get("drawer", "closed")
    if state == "open":
        poly_path(cr, [(dx - 20, dy + dh), (dx + dw + 20, dy + dh), (dx + dw + 40, dy + dh + h * 0.3),
                       (dx - 40, dy + dh + h * 0.3)])
        _fill(cr, "#7a4f2a", "#4a2e14", 4)
        poly_path(cr, [(dx, dy + dh + 10), (dx + dw, dy + dh + 10), (dx + dw + 20, dy + dh + h * 0.25),
                       (dx - 20, dy + dh + h * 0.25)])
        _fill(cr, "#3a2412")
    cr.rectangle(dx, dy, dw, dh)
    _fill(cr, "#a8713f", "#4a2e14", 4)
    # a screw lock in the drawer's front
    kx, ky = dx + dw / 2, dy + dh / 2
    cr.arc(kx, ky, dh * 0.22, 0, 2 * math.pi)
    _fill(cr, "#c0ccd2", "#3a4a52", 3)
    cr.move_to(kx - dh * 0.15, ky)
    cr.line_to(kx + dh * 0.15, ky)
    cr.move_to(kx, ky - dh * 0.15)
    cr.line_to(kx, ky + dh * 0.15)
    _outline(cr, "#3a4a52", 4)
    if p.get("driver"):
        screwdriver(cr, kx + dh * 0.9, ky + dh * 0.2, dh * 1.8, 0.2)
    if p.get("rattle"):
        for k in range(3):
            cr.move_to(dx - 30 - k * 14, dy + 10)
            cr.line_to(dx - 30 - k * 14, dy + dh - 10)
            cr.move_to(dx + dw + 30 + k * 14, dy + 10)
            cr.line_to(dx + dw + 30 + k * 14, dy + dh - 10)
        _outline(cr, "#ffffffcc", 6)


def chest_close(cr, b, p):
    """The dial chest from the front; open=True pulls its middle drawer out."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "#b98552"), (1, "#8a5a30")]))
    cr.fill_preserve()
    _outline(cr, "#4a2e14", 6)
    for k in range(3):
        yy = y + h * (0.05 + k * 0.31)
        cr.rectangle(x + w * 0.06, yy, w * 0.88, h * 0.27)
        _outline(cr, "#4a2e14", 4)
    # five shelves of little windows down the middle drawer's face
    for i in range(5):
        cr.rectangle(x + w * (0.14 + 0.15 * i), y + h * 0.42, w * 0.1, h * 0.1)
        _fill(cr, "#3a2412", "#1a1008", 2)
        shell(cr, x + w * (0.19 + 0.15 * i), y + h * 0.47, h * 0.025)
    for yy in (0.18, 0.8):
        rrect_path(cr, x + w * 0.4, y + h * yy - 6, w * 0.2, 12, 6)
        _fill(cr, "gold_dark")
    if p.get("open"):
        dy = y + h * 0.36
        poly_path(cr, [(x - w * 0.02, dy + h * 0.27), (x + w * 1.02, dy + h * 0.27), (x + w * 1.08, dy + h * 0.5),
                       (x - w * 0.08, dy + h * 0.5)])
        _fill(cr, "#7a4f2a", "#4a2e14", 4)
        poly_path(cr, [(x + w * 0.04, dy + h * 0.29), (x + w * 0.96, dy + h * 0.29), (x + w * 1.0, dy + h * 0.46),
                       (x, dy + h * 0.46)])
        _fill(cr, "#3a2412")


def shelf_panel(cr, b, p):
    """The chest's lock: five shelves, one a row; shells are parts laid on them."""
    x, y, w, h = b
    n = int(p.get("rows", 5))
    for i in range(n):
        yy = y + h * i / n
        rrect_path(cr, x + 8, yy + 8, w - 16, h / n - 16, 10)
        cr.set_source(vgrad(yy, yy + h / n, [(0, "#3a2412"), (1, "#6e4522")]))
        cr.fill()
        cr.rectangle(x + 8, yy + h / n - 22, w - 16, 12)
        _fill(cr, "#c99a62")


def shell_row(cr, b, p):
    """n shells standing on a shelf."""
    x, y, w, h = b
    n = int(p.get("n", 0))
    for k in range(n):
        shell(cr, x + w * (k + 0.5) / 3.0 if n == 3 else x + w / 2 + (k - (n - 1) / 2) * w / 3.0, y + h * 0.48,
              h * 0.3)


# ---------------------------------------------------------------- view 11

def vase_close(cr, b, p):
    """The vase with four painted dots in two rows: the order of the stone's balls."""
    x, y, w, h = b
    cx = x + w / 2
    cr.move_to(cx - w * 0.16, y)
    cr.curve_to(cx - w * 0.6, y + h * 0.25, cx - w * 0.46, y + h * 0.9, cx - w * 0.22, y + h)
    cr.line_to(cx + w * 0.22, y + h)
    cr.curve_to(cx + w * 0.46, y + h * 0.9, cx + w * 0.6, y + h * 0.25, cx + w * 0.16, y)
    cr.close_path()
    g = cairo.LinearGradient(x, 0, x + w, 0)
    for off, c in ((0, "#0d6f7a"), (0.35, "#66cfd6"), (1, "#0a4a52")):
        g.add_color_stop_rgba(off, *rgba(c))
    cr.set_source(g)
    cr.fill_preserve()
    _outline(cr, "#073039", 5)
    dots = p.get("dots", [])
    for i, n in enumerate(dots):
        dx = cx + (-1 if i % 2 == 0 else 1) * w * 0.14
        dy = y + h * (0.42 + 0.2 * (i // 2))
        cr.arc(dx, dy, w * 0.09, 0, 2 * math.pi)
        _fill(cr, BALL[n], "#ffffff", 6)


def weigh_card(cr, b, p):
    """A card taped to the fridge: each wheel is a sum of weights (item pictures with + and -),
    divided as the card's corner says."""
    x, y, w, h = b
    cr.save()
    cr.translate(x + w / 2, y + h / 2)
    cr.rotate(math.radians(-2))
    cr.translate(-w / 2, -h / 2)
    cr.rectangle(0, 0, w, h)
    _fill(cr, "#fffaf0", "#b7a78a", 3)
    cr.rectangle(w * 0.4, -12, w * 0.2, 26)
    _fill(cr, "#f6e7a0cc")
    rows = p.get("rows", [])
    rh = (h - 60) / max(1, len(rows))
    most = max(len(r) for r in rows) if rows else 1
    pitch = min(rh, (w - 80) / most)
    text(cr, p.get("divide", ""), w - 50, 30, 30, "coral_dark", family="DejaVu Sans")
    for i, items in enumerate(rows):
        cy = 55 + rh * (i + 0.5)
        cr.arc(30, cy, 20, 0, 2 * math.pi)
        _fill(cr, INK)
        text(cr, str(i + 1), 30, cy, 24, "#ffffff", family="DejaVu Sans")
        for k, it in enumerate(items):
            ix = 65 + pitch * k
            sign, name = it[0], it[1:]
            if k or sign == "-":
                text(cr, "+" if sign == "+" else "\u2212", ix + 6, cy, pitch * 0.32, "coral_dark", family="DejaVu Sans")
            item_pic(cr, (ix + pitch * 0.12, cy - pitch * 0.44, pitch * 0.88, pitch * 0.88), {"item": name})
    cr.restore()


def fridge_close(cr, b, p):
    """The fridge door with its three-wheel lock; open=True shows the cold shelves."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, 40)
    g = cairo.LinearGradient(x, 0, x + w, 0)
    for off, c in ((0, "#cfe9e6"), (0.4, "#f4fbfa"), (1, "#a9ccc8")):
        g.add_color_stop_rgba(off, *rgba(c))
    cr.set_source(g)
    cr.fill_preserve()
    _outline(cr, "#4a6a68", 6)
    if p.get("open"):
        rrect_path(cr, x + 30, y + 30, w - 60, h - 60, 24)
        cr.set_source(vgrad(y, y + h, [(0, "#eaf8ff"), (1, "#b8d8e4")]))
        cr.fill()
        for k in range(1, 3):
            cr.rectangle(x + 30, y + h * k / 3, w - 60, 10)
            _fill(cr, "#ffffffcc", "#8aa8b4", 2)
        return
    rrect_path(cr, x + w * 0.9, y + h * 0.1, w * 0.05, h * 0.4, 10)
    _fill(cr, "#8a9a9a")
    rrect_path(cr, x + w * 0.25, y + h * 0.52, w * 0.5, h * 0.12, 10)
    _fill(cr, "#24404a")
    for i in range(3):
        text(cr, "0", x + w * (0.34 + i * 0.16), y + h * 0.58, h * 0.08, "#8fe3e6", family=MONO)


def pole_stand(cr, b, p):
    """The umbrella stand close: the pole held by a bolt; taken=True leaves it empty."""
    x, y, w, h = b
    cx = x + w / 2
    top = y + h * 0.55
    if not p.get("taken"):
        cr.move_to(cx - w * 0.05, y + h * 0.95)
        cr.line_to(cx + w * 0.05, y)
        set_src(cr, "#7a8a90")
        cr.set_line_width(w * 0.08)
        cr.stroke()
        cr.move_to(cx - w * 0.05, y + h * 0.95)
        cr.line_to(cx + w * 0.05, y)
        set_src(cr, "#ffffff88")
        cr.set_line_width(w * 0.02)
        cr.stroke()
    poly_path(cr, [(cx - w * 0.35, top), (cx + w * 0.35, top), (cx + w * 0.28, y + h), (cx - w * 0.28, y + h)])
    cr.set_source(vgrad(top, y + h, [(0, "#e6c88a"), (1, "#b08a4a")]))
    cr.fill_preserve()
    _outline(cr, "#6e4522", 4)
    # the clamp and its bolt
    cr.rectangle(cx - w * 0.12, top - h * 0.06, w * 0.24, h * 0.08)
    _fill(cr, "#9aa8b0", "#3a4a52", 3)
    cr.arc(cx + w * 0.16, top - h * 0.02, w * 0.05, 0, 2 * math.pi)
    _fill(cr, "#c0ccd2", "#3a4a52", 3)
    if p.get("driver"):
        screwdriver(cr, cx + w * 0.32, top - h * 0.02, w * 0.3, 0.0)


# ---------------------------------------------------------------- view 12

def safe_close(cr, b, p):
    """The safe from the front: head on top, shutter or small door, the large door below."""
    x, y, w, h = b
    hx, hy, hr = x + w / 2, y + h * 0.13, w * 0.2
    body_t = y + h * 0.28
    if p.get("only") == "bay":
        cr.rectangle(x - w * 0.1, body_t + h * 0.03, w * 1.2, h * 0.28)
        cr.clip()
    rrect_path(cr, x, body_t, w, h - (body_t - y), 16)
    cr.set_source(_metal(x, x + w))
    cr.fill_preserve()
    _outline(cr, "#1f282e", 6)
    # neck and head
    cr.rectangle(hx - w * 0.08, hy, w * 0.16, body_t - hy)
    _fill(cr, "#5a6a74")
    cr.arc(hx, hy, hr, 0, 2 * math.pi)
    cr.set_source(rgrad(hx - hr * 0.3, hy - hr * 0.3, 0, hr * 1.2, [(0, "#a9bac4"), (1, "#3a4750")]))
    cr.fill_preserve()
    _outline(cr, "#1f282e", 4)
    cr.arc(hx, hy, hr * 0.6, 0, 2 * math.pi)
    _fill(cr, "#1c2328")
    # upper bay: shutter (closed fraction) or the small door
    sx, sy, sw, sh = x + w * 0.12, body_t + h * 0.05, w * 0.76, h * 0.24
    closed = p.get("shutter", 1.0)
    cr.rectangle(sx, sy, sw, sh)
    _fill(cr, "#20282d")
    door = p.get("small", "closed")
    if door == "closed":
        rrect_path(cr, sx + 20, sy + 14, sw - 40, sh - 28, 8)
        cr.set_source(_metal(sx, sx + sw, "#566670", "#9aacb8"))
        cr.fill_preserve()
        _outline(cr, "#1f282e", 3)
        cr.arc(sx + sw - 50, sy + sh / 2, 14, 0, 2 * math.pi)
        _fill(cr, "gold", "gold_dark", 2)
    elif door == "open":
        rrect_path(cr, sx + 20, sy + 14, sw - 40, sh - 28, 8)
        _fill(cr, "#0e1418")
        cr.arc(sx + sw / 2, sy + sh / 2, sh * 0.2, 0, 2 * math.pi)
        _fill(cr, "#8a98a0", "#3a4a52", 3)
        poly_path(cr, [(sx + 20, sy + 14), (sx - 30, sy - 4), (sx - 30, sy + sh + 4), (sx + 20, sy + sh - 14)])
        cr.set_source(_metal(sx - 30, sx + 20, "#566670", "#9aacb8"))
        cr.fill_preserve()
        _outline(cr, "#1f282e", 3)
        if p.get("gear_set"):
            _gear(cr, sx + sw / 2, sy + sh / 2, sh * 0.34)
    if closed > 0:
        cr.rectangle(sx, sy, sw, sh * closed)
        cr.save()
        cr.clip()
        for k in range(12):
            cr.rectangle(sx, sy + sh * closed - sh * (k + 1) / 6, sw, sh / 6 - 3)
            set_src(cr, mix("#9aa8b0", "#000000", 0.1 * (k % 2)))
            cr.fill()
        cr.restore()
    # large door with its handle
    lx, ly, lw, lh = x + w * 0.1, body_t + h * 0.34, w * 0.8, h * 0.34
    if p.get("large") == "open":
        cr.rectangle(lx, ly, lw, lh)
        _fill(cr, "#0e1418", "#1f282e", 3)
        cr.rectangle(lx + 20, ly + lh * 0.7, lw - 40, 10)
        _fill(cr, "#3a4a52")
        poly_path(cr, [(lx + lw, ly), (lx + lw + w * 0.12, ly - 20), (lx + lw + w * 0.12, ly + lh + 20),
                       (lx + lw, ly + lh)])
        cr.set_source(_metal(lx + lw, lx + lw + w * 0.12))
        cr.fill_preserve()
        _outline(cr, "#1f282e", 3)
    else:
        rrect_path(cr, lx, ly, lw, lh, 10)
        _outline(cr, "#1f282e", 4)
        a = math.radians(p.get("handle", 0))
        kx, ky = lx + lw * 0.75, ly + lh / 2
        cr.arc(kx, ky, lh * 0.16, 0, 2 * math.pi)
        _fill(cr, "gold", "gold_dark", 3)
        for s in (-1, 1):
            cr.move_to(kx, ky)
            cr.line_to(kx + s * lh * 0.3 * math.cos(a), ky + s * lh * 0.3 * math.sin(a))
        _outline(cr, "gold_dark", 12)


def head_close(cr, b, p):
    """The safe head from above: a round socket, a glass outline engraved on its rim."""
    x, y, w, h = b
    cx, cy, r = x + w / 2, y + h / 2, min(w, h) / 2
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_source(rgrad(cx - r * 0.3, cy - r * 0.3, 0, r * 1.2, [(0, "#b9cad4"), (1, "#3a4750")]))
    cr.fill_preserve()
    _outline(cr, "#1f282e", 6)
    cr.arc(cx, cy, r * 0.58, 0, 2 * math.pi)
    _fill(cr, "#1c2328", "#0a0e10", 4)
    # engraving: a cog and a glass filled to two thirds
    ex, ey = cx + r * 0.78, cy + r * 0.05
    _glass_shape(cr, ex - 22, ey - 34, 44, 68, 0.66)
    cr.move_to(ex - 30, ey - 34 + 68 * 0.34)
    cr.line_to(ex + 30, ey - 34 + 68 * 0.34)
    _outline(cr, "coral_dark", 3)
    cr.save()
    cr.translate(cx - r * 0.78, cy)
    _gear(cr, 0, 0, 24, 8, "#c0ccd2")
    cr.restore()


def head_glass(cr, b, p):
    """A glass seen from above standing in the socket, its water level showing."""
    x, y, w, h = b
    cx, cy, r = x + w / 2, y + h / 2, min(w, h) / 2
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    _fill(cr, "#e6f8ffcc", "#3f6f80", 5)
    lv = p.get("level", 0)
    if lv > 0:
        cr.arc(cx, cy, r * (0.3 + 0.65 * lv), 0, 2 * math.pi)
        _fill(cr, "#5fc4e6cc")
    text(cr, "%d%%" % round(lv * 100) if p.get("label") else "", cx, cy, r * 0.4, "#ffffff")


def head_gear(cr, b, p):
    x, y, w, h = b
    _gear(cr, x + w / 2, y + h / 2, min(w, h) / 2, 12)


def socket_close(cr, b, p):
    """Behind the small door: an axle for a gear."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    _fill(cr, "#10161a")
    cx, cy = x + w / 2, y + h / 2
    cr.arc(cx, cy, min(w, h) * 0.42, 0, 2 * math.pi)
    _outline(cr, "#3a4a52", 10)
    cr.arc(cx, cy, min(w, h) * 0.08, 0, 2 * math.pi)
    _fill(cr, "#8a98a0", "#3a4a52", 3)
    if p.get("gear"):
        dx = min(w, h) * 0.12 if p.get("pulled") else 0
        _gear(cr, cx + dx, cy - dx, min(w, h) * 0.38, 12)
    if p.get("pliers"):
        pliers(cr, cx + min(w, h) * 0.42, cy + min(w, h) * 0.2, min(w, h) * 0.4, math.radians(200))


def stair_close(cr, b, p):
    """Steps up to the opening; the lowest step's front stone is loose."""
    x, y, w, h = b
    for k in range(4):
        inset = w * 0.06 * k
        yy = y + h - h * (k + 1) / 4
        cr.rectangle(x + inset, yy, w - 2 * inset, h / 4)
        _fill(cr, mix("#c9c2b4", "#ffffff", 0.08 * k), "#7a7468", 3)
    lx, ly = x + w * 0.28, y + h * 0.8
    cr.rectangle(lx, ly, w * 0.32, h * 0.18)
    _outline(cr, "#5a544a", 4)


def loose_stone(cr, b, p):
    """The loose stone of the step; moved=True slides it aside over a dark hole."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    _fill(cr, "#c9c2b4")
    for k in range(1, 4):
        cr.move_to(x, y + h * k / 4)
        cr.line_to(x + w, y + h * k / 4)
    _outline(cr, "#8a8478", 3)
    sx, sy, sw, sh = x + w * 0.2, y + h * 0.3, w * 0.6, h * 0.45
    if p.get("moved"):
        rrect_path(cr, sx, sy, sw, sh, 10)
        _fill(cr, "#1a1612")
        rrect_path(cr, sx + sw * 0.7, sy + sh * 0.2, sw, sh, 10)
        _fill(cr, "#b5ae9f", "#5a544a", 4)
    else:
        rrect_path(cr, sx, sy, sw, sh, 10)
        _fill(cr, "#b5ae9f", "#5a544a", 4)
        cr.move_to(sx + 10, sy + sh + 6)
        cr.line_to(sx + sw - 10, sy + sh + 6)
        _outline(cr, "#5a544a", 3)


def slot_grid(cr, b, p):
    """The stone's four slots in two rows (slots 0 and 1 above, 2 and 3 below)."""
    x, y, w, h = b
    for i in range(4):
        cx = x + w * (0.25 + 0.5 * (i % 2))
        cy = y + h * (0.25 + 0.5 * (i // 2))
        cr.arc(cx, cy, min(w, h) * 0.2, 0, 2 * math.pi)
        cr.set_source(rgrad(cx, cy - 8, 4, min(w, h) * 0.2, [(0, "#1a1612"), (1, "#4a443c")]))
        cr.fill_preserve()
        _outline(cr, "#2a2620", 4)


def slot_ball(cr, b, p):
    """The ball n in slot `slot` of a slot grid laid out like slot_grid's box."""
    x, y, w, h = b
    i, n = int(p["slot"]), int(p["n"])
    if n == 0:
        return
    cx = x + w * (0.25 + 0.5 * (i % 2))
    cy = y + h * (0.25 + 0.5 * (i // 2))
    ball(cr, cx, cy, min(w, h) * 0.17, n)


def stone_face(cr, b, p):
    """The stone close; open=True slides its front away over a hollow."""
    x, y, w, h = b
    cr.move_to(x + w * 0.05, y + h)
    cr.line_to(x + w * 0.06, y + h * 0.1)
    cr.curve_to(x + w * 0.2, y - h * 0.02, x + w * 0.8, y - h * 0.02, x + w * 0.94, y + h * 0.1)
    cr.line_to(x + w * 0.95, y + h)
    cr.close_path()
    cr.set_source(rgrad(x + w * 0.35, y + h * 0.3, 5, h, [(0, "#d8d4cc"), (1, "#7f7a72")]))
    cr.fill_preserve()
    _outline(cr, "#3f3a34", 5)
    if p.get("open"):
        hx, hy, hw, hh = x + w * 0.4, y + h * 0.02, w * 0.42, h * 0.5
        rrect_path(cr, hx, hy, hw, hh, 16)
        _fill(cr, "#1a1612", "#3f3a34", 4)


# ---------------------------------------------------------------- view 13

def high_shelf(cr, b, p):
    """A shelf high on the wall; the capsule lies on it out of reach."""
    x, y, w, h = b
    cr.rectangle(x, y + h * 0.55, w, h * 0.06)
    _fill(cr, "wood_dark")
    for fx in (0.1, 0.85):
        poly_path(cr, [(x + w * fx, y + h * 0.61), (x + w * (fx + 0.05), y + h * 0.61), (x + w * fx, y + h * 0.8)])
        _fill(cr, "wood_dark")
    for k in range(3):
        rrect_path(cr, x + w * (0.06 + 0.09 * k), y + h * (0.25 + 0.03 * k), w * 0.07, h * (0.3 - 0.03 * k), 3)
        _fill(cr, ["#2f7fe0", "#3dbb5a", "#f5c21b"][k])


def capsule(cr, b, p):
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, h / 2)
    g = cairo.LinearGradient(x, 0, x + w, 0)
    for off, c in ((0, "coral"), (0.5, "coral"), (0.5, "#ffffff"), (1, "#e6e6e6")):
        g.add_color_stop_rgba(off, *rgba(c))
    cr.set_source(g)
    cr.fill_preserve()
    _outline(cr, INK, 4)


def reach_pole(cr, b, p):
    """The pole reaching up from the lower left to the shelf."""
    x, y, w, h = b
    cr.move_to(x, y + h)
    cr.line_to(x + w, y)
    set_src(cr, "#7a8a90")
    cr.set_line_width(22)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()
    cr.arc(x + w, y, 16, 0, 2 * math.pi)
    _fill(cr, "coral")


def door_close(cr, b, p):
    """The door with its lock; open=True shows the next room through it."""
    x, y, w, h = b
    cr.rectangle(x - 24, y - 24, w + 48, h + 24)
    _fill(cr, "wood_dark")
    if p.get("open"):
        cr.rectangle(x, y, w, h)
        cr.set_source(vgrad(y, y + h, [(0, "#1e2a34"), (0.7, "#3a4a5a"), (1, "#141c22")]))
        cr.fill()
        cr.rectangle(x + w * 0.15, y + h * 0.25, w * 0.18, h * 0.55)
        _fill(cr, "#6e4522")
        cr.arc(x + w * 0.24, y + h * 0.34, w * 0.07, 0, 2 * math.pi)
        _fill(cr, "#f0e6d0")
        cr.arc(x + w * 0.68, y + h * 0.5, w * 0.28, 0, 2 * math.pi)
        cr.set_source(rgrad(x + w * 0.68, y + h * 0.5, 0, w * 0.28, [(0, "#ffe9a066"), (1, "#ffe9a000")]))
        cr.fill()
        poly_path(cr, [(x + w, y), (x + w * 1.35, y - h * 0.05), (x + w * 1.35, y + h * 1.05), (x + w, y + h)])
        _fill(cr, "#a8713f", "#4a2e14", 4)
        return
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "#a8713f"), (1, "#8a5a30")]))
    cr.fill()
    for k in range(2):
        rrect_path(cr, x + w * 0.14, y + h * (0.07 + k * 0.47), w * 0.72, h * 0.4, 8)
        _outline(cr, "#5a3a1a", 5)
    kx, ky = x + w * 0.84, y + h * 0.52
    cr.arc(kx, ky, w * 0.05, 0, 2 * math.pi)
    _fill(cr, "gold", "gold_dark", 3)
    cr.rectangle(kx - 5, ky + w * 0.07, 10, w * 0.07)
    _fill(cr, "#2a1a0a")


def lock_close(cr, b, p):
    """The door's lock plate, close: what is in the keyhole varies."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "#a8713f"), (1, "#8a5a30")]))
    cr.fill()
    px, py, pw, ph = x + w * 0.3, y + h * 0.15, w * 0.4, h * 0.7
    rrect_path(cr, px, py, pw, ph, 30)
    _fill(cr, "#9a9f9a", "#4a504c", 5)
    cx, cy = px + pw / 2, py + ph * 0.55
    cr.arc(cx, cy - 30, 30, 0, 2 * math.pi)
    cr.rectangle(cx - 12, cy - 30, 24, 80)
    _fill(cr, "#1a1008")
    key = p.get("key")
    if key == "in":
        key_shape(cr, cx + 40, cy, 260, angle=math.pi / 2 * 0 + math.radians(-90) + math.pi)
    elif key == "turned":
        key_shape(cr, cx - 150, cy - 10, 260)
    elif key == "cut":
        cr.rectangle(cx - 12, cy - 20, 24, 40)
        _fill(cr, "gold_dark")
        poly_path(cr, [(cx - 14, cy - 24), (cx + 14, cy - 16), (cx + 10, cy + 20), (cx - 12, cy + 26)])
        _fill(cr, "#d8b040", "#8a6a20", 2)
    elif key == "stuck":
        cr.rectangle(cx - 12, cy - 20, 24, 40)
        _fill(cr, "#d8b040", "#8a6a20", 2)
    if p.get("pliers"):
        pliers(cr, cx + 30, cy, 160, 0.0)
    if p.get("pulled"):
        key_shape(cr, cx + 160, cy + 80, 200, head=False)


# ---------------------------------------------------------------- view 23

def clock_case(cr, b, p):
    """The grandfather clock, close: face on top, a door below (open shows its works)."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "#7a4a24"), (1, "#4a2e14")]))
    cr.fill_preserve()
    _outline(cr, "#2a1a0a", 6)
    fc = p.get("face")
    if fc:
        fx, fy, fr = fc
        clock_dial(cr, x + fx - fr, y + fy - fr, 2 * fr)
    dx, dy, dw, dh = x + w * 0.12, y + h * 0.52, w * 0.76, h * 0.44
    if p.get("door") == "open":
        rrect_path(cr, dx, dy, dw, dh, 10)
        _fill(cr, "#1a1008")
        cr.move_to(dx + dw / 2, dy)
        cr.line_to(dx + dw / 2, dy + dh * 0.7)
        _outline(cr, "#c9a040", 6)
        cr.arc(dx + dw / 2, dy + dh * 0.75, dw * 0.12, 0, 2 * math.pi)
        _fill(cr, "gold", "gold_dark", 3)
        cr.arc(dx + dw / 2, dy + dh * 0.3, dw * 0.06, 0, 2 * math.pi)
        _fill(cr, "#8a98a0", "#3a4a52", 3)
        poly_path(cr, [(dx, dy), (dx - w * 0.1, dy - 10), (dx - w * 0.1, dy + dh + 10), (dx, dy + dh)])
        _fill(cr, "#7a4a24", "#2a1a0a", 3)
    else:
        rrect_path(cr, dx, dy, dw, dh, 10)
        _fill(cr, "#8a5a30", "#2a1a0a", 4)
        rrect_path(cr, dx + dw * 0.25, dy + dh * 0.15, dw * 0.5, dh * 0.55, dw * 0.25)
        _fill(cr, "#d8f0ff44", "#2a1a0a", 3)
        cr.arc(dx + dw * 0.85, dy + dh * 0.5, 10, 0, 2 * math.pi)
        _fill(cr, "gold")


def clock_dial(cr, x, y, size):
    """A clock face with eight marks (hands step by an eighth of a turn)."""
    cx, cy, r = x + size / 2, y + size / 2, size / 2
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    _fill(cr, "#c9a040", "#5a4a20", max(2, r * 0.04))
    cr.arc(cx, cy, r * 0.9, 0, 2 * math.pi)
    _fill(cr, "#fffaf0")
    for k in range(8):
        a = k * math.pi / 4
        cr.arc(cx + r * 0.76 * math.sin(a), cy - r * 0.76 * math.cos(a), r * 0.07, 0, 2 * math.pi)
        _fill(cr, INK)


def clock_face(cr, b, p):
    x, y, w, h = b
    clock_dial(cr, x, y, min(w, h))


def clock_hand(cr, b, p):
    """One hand pointing up from the box's centre (the game turns it). A faint pixel in two
    corners keeps the whole square when pictures are cut to their visible pixels, so a
    turned hand samples exactly as drawn."""
    x, y, w, h = b
    for px, py in ((x, y), (x + w - 1, y + h - 1)):
        cr.rectangle(px, py, 1, 1)
        cr.set_source_rgba(0, 0, 0, 1 / 255.0)
        cr.fill()
    cx, cy, r = x + w / 2, y + h / 2, min(w, h) / 2
    kind = p.get("hand")
    if kind == "center":
        cr.arc(cx, cy, r * 0.08, 0, 2 * math.pi)
        _fill(cr, "#5a4a20", "#2a1a0a", 2)
        return
    length, width, col = {"h": (0.45, 0.07, INK), "m": (0.62, 0.045, "#3f6f80"), "s": (0.7, 0.02, "coral_dark")}[kind]
    poly_path(cr, [(cx - r * width, cy + r * 0.1), (cx + r * width, cy + r * 0.1), (cx + r * width * 0.4, cy - r * length),
                   (cx, cy - r * (length + 0.05)), (cx - r * width * 0.4, cy - r * length)])
    _fill(cr, col, "#00000055", 2)


def clock_buttons(cr, b, p):
    """Three buttons under the clock face: hour, minute, second."""
    x, y, w, h = b
    for i, lab in enumerate("HMS"):
        button_cap(cr, (x + w * i / 3, y, w / 3, h), {"label": lab, "pressed": p.get("pressed") == i,
                                                      "color": "#e9d8a8"})


def radio_close(cr, b, p):
    """The radio: a green display and fourteen keys (a, b, 0-4 above; c, d, 5-9 below)."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, 30)
    cr.set_source(vgrad(y, y + h, [(0, "#e0604a"), (1, "#a83a2a")]))
    cr.fill_preserve()
    _outline(cr, "#4a1a10", 6)
    fx, fy, fw, fh = p.get("display")
    dx, dy, dw, dh = x + w * fx, y + h * fy, w * fw, h * fh
    rrect_path(cr, dx, dy, dw, dh, 14)
    cr.set_source(vgrad(dy, dy + dh, [(0, "#9fdc8a"), (1, "#6fb85a")]))
    cr.fill_preserve()
    _outline(cr, "#1a3a10", 5)
    fx, fy, fw, fh = p.get("keys")
    kx, ky, kw, kh = x + w * fx, y + h * fy, w * fw, h * fh
    labels = p.get("labels", "ab01234cd56789")
    for k, ch in enumerate(labels):
        bx = kx + (k % 7) * kw
        by = ky + (k // 7) * kh
        button_cap(cr, (bx, by, kw, kh), {"label": ch, "color": "#f4efe4" if ch.isdigit() else "#ffd27a",
                                          "family": "DejaVu Sans", "size": 0.5})
    cr.move_to(x + w * 0.85, y)
    cr.line_to(x + w * 0.95, y - h * 0.5)
    _outline(cr, "#3a3a3a", 6)


def small_box(cr, b, p):
    """A cardboard box; moved=True slides it aside."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, 6)
    _fill(cr, "#d8b07a", "#7a5a30", 4)
    cr.move_to(x, y + h * 0.25)
    cr.line_to(x + w, y + h * 0.25)
    cr.move_to(x + w / 2, y)
    cr.line_to(x + w / 2, y + h * 0.25)
    _outline(cr, "#7a5a30", 3)


def tv_close(cr, b, p):
    """The television; on=True lights its screen with three numbers."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, 30)
    _fill(cr, "#5a3a20", "#2a1a0a", 6)
    sx, sy, sw, sh = x + w * 0.08, y + h * 0.1, w * 0.66, h * 0.8
    rrect_path(cr, sx, sy, sw, sh, 40)
    if p.get("on"):
        cr.set_source(rgrad(sx + sw / 2, sy + sh / 2, 10, sw * 0.7, [(0, "#d8fbff"), (1, "#5fb8d0")]))
        cr.fill_preserve()
        _outline(cr, "#1a1a1a", 8)
        text(cr, p.get("screen", ""), sx + sw / 2, sy + sh * 0.5, sh * 0.22, "#14323a", family=MONO)
    else:
        cr.set_source(rgrad(sx + sw * 0.4, sy + sh * 0.4, 10, sw * 0.7, [(0, "#4a5a60"), (1, "#141c20")]))
        cr.fill_preserve()
        _outline(cr, "#1a1a1a", 8)
    for k in range(2):
        cr.arc(x + w * 0.87, y + h * (0.3 + 0.25 * k), w * 0.045, 0, 2 * math.pi)
        _fill(cr, "#c9a040", "#2a1a0a", 3)


def scale_close(cr, b, p):
    """The kitchen scale: a plate, a display in grams, and what lies on it."""
    x, y, w, h = b
    rrect_path(cr, x, y + h * 0.35, w, h * 0.65, 30)
    cr.set_source(vgrad(y, y + h, [(0, "#f4f4f0"), (1, "#b8bcc0")]))
    cr.fill_preserve()
    _outline(cr, "#3a4a52", 6)
    _ellipse(cr, x + w / 2, y + h * 0.33, w * 0.46, h * 0.1)
    _fill(cr, "#d8dde0", "#3a4a52", 5)
    dx, dy, dw, dh = x + w * 0.25, y + h * 0.55, w * 0.5, h * 0.3
    rrect_path(cr, dx, dy, dw, dh, 12)
    _fill(cr, "#1a2a20", "#000000", 3)
    val = p.get("grams", 0)
    text(cr, "%d g" % val, dx + dw / 2, dy + dh / 2, dh * 0.5, "#9ff08a", family=MONO)
    it = p.get("item")
    if it:
        item_pic(cr, (x + w * 0.28, y - h * 0.08, w * 0.44, w * 0.44), {"item": it})


def _items_draw():
    """The item pictures' module, as the asset driver loaded it (or from its file)."""
    mod = sys.modules.get("generators.items_draw")
    if mod is None:
        path = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "generators",
                            "items_draw.py")
        spec = importlib.util.spec_from_file_location("generators.items_draw", path)
        mod = importlib.util.module_from_spec(spec)
        sys.modules[spec.name] = mod
        spec.loader.exec_module(mod)
    return mod


def item_pic(cr, b, p):
    """An item as it lies in a close-up: its inventory picture (items.json) in the box."""
    x, y, w, h = b
    table = _items_table()
    surf = _items_draw().render(table[p["item"]])
    cr.save()
    cr.translate(x, y)
    cr.scale(w / 750.0, h / 750.0)
    cr.set_source_surface(surf, 0, 0)
    cr.paint()
    cr.restore()


_ITEMS = {}


def _items_table():
    if not _ITEMS:
        import json
        here = os.path.dirname(os.path.abspath(__file__))
        path = os.path.join(here, "..", "..", "..", "assets", "items", "items.json")
        with open(path, encoding="utf-8") as f:
            _ITEMS.update({k: v for k, v in json.load(f).items() if not k.startswith("_")})
    return _ITEMS


def cloth_bundle(cr, b, p):
    """A folded cloth on the table (the ball hides under it)."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, 24)
    _fill(cr, "#7fc0d8", "#2a6a80", 4)
    for k in range(1, 3):
        cr.move_to(x + 10, y + h * k / 3)
        cr.curve_to(x + w * 0.3, y + h * k / 3 - 10, x + w * 0.7, y + h * k / 3 + 10, x + w - 10, y + h * k / 3)
    _outline(cr, "#2a6a80", 3)


# ---------------------------------------------------------------- view 30

def letter_board(cr, b, p):
    """The hint board by the gate: a grid of letters, four ringed and numbered."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    _fill(cr, "#6e4522")
    cr.rectangle(x + 20, y + 20, w - 40, h - 40)
    _fill(cr, "#fffaf0")
    letters = p.get("letters", "")
    cols = int(p.get("cols", 5))
    rows = (len(letters) + cols - 1) // cols
    ring = {c: i + 1 for i, c in enumerate(p.get("ring", []))}
    gw, gh = (w - 80) / cols, (h - 140) / rows
    text(cr, p.get("title", ""), x + w / 2, y + 58, 34, INK, family="DejaVu Sans")
    for i, ch in enumerate(letters):
        cx = x + 40 + gw * (i % cols + 0.5)
        cy = y + 110 + gh * (i // cols + 0.5)
        text(cr, ch, cx, cy, gh * 0.5, INK, family="DejaVu Sans")
        if ch in ring:
            cr.arc(cx, cy, gh * 0.4, 0, 2 * math.pi)
            _outline(cr, "coral_dark", 6)
            cr.arc(cx + gh * 0.36, cy - gh * 0.32, gh * 0.15, 0, 2 * math.pi)
            _fill(cr, "coral_dark")
            text(cr, str(ring[ch]), cx + gh * 0.36, cy - gh * 0.32, gh * 0.18, "#ffffff", family="DejaVu Sans")


def gate_close(cr, b, p):
    """The gate, close: bars and a lock; open=True swings it aside onto the path."""
    x, y, w, h = b
    if p.get("open"):
        cr.rectangle(x, y, w, h)
        cr.set_source(vgrad(y, y + h, [(0, "sky"), (0.4, "sea"), (0.55, "sand"), (1, "sand_dark")]))
        cr.fill()
        poly_path(cr, [(x + w * 0.35, y + h), (x + w * 0.45, y + h * 0.55), (x + w * 0.55, y + h * 0.55),
                       (x + w * 0.65, y + h)])
        _fill(cr, "#e8d0a0")
        for k in range(5):
            cr.move_to(x + w * (0.02 + 0.05 * k), y - 10)
            cr.line_to(x + w * (0.02 + 0.05 * k), y + h)
        _outline(cr, "#6e4522", 16)
        return
    for k in range(9):
        cr.move_to(x + w * (0.06 + 0.11 * k), y)
        cr.line_to(x + w * (0.06 + 0.11 * k), y + h)
    _outline(cr, "#6e4522", 20)
    for t in (0.1, 0.5, 0.9):
        cr.rectangle(x, y + h * t - 12, w, 24)
        _fill(cr, "#8a5a30", "#4a2e14", 3)
    cr.arc(x + w * 0.9, y + h * 0.5, 30, 0, 2 * math.pi)
    _fill(cr, "gold", "gold_dark", 4)


def equip_box(cr, b, p):
    """The grey box on its post by the gate; open=True shows the letter wheels inside."""
    x, y, w, h = b
    rrect_path(cr, x, y, w, h, 20)
    cr.set_source(_metal(x, x + w, "#5a6a74", "#a9bac4"))
    cr.fill_preserve()
    _outline(cr, "#1f282e", 6)
    if p.get("open"):
        rrect_path(cr, x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.8, 12)
        _fill(cr, "#2a343a")
        for i in range(4):
            rrect_path(cr, x + w * (0.14 + 0.185 * i), y + h * 0.3, w * 0.15, h * 0.4, 8)
            _fill(cr, "#0c1418", "#000000", 2)
            text(cr, "A", x + w * (0.215 + 0.185 * i), y + h * 0.5, h * 0.18, "#ffffff", family="DejaVu Sans")
        poly_path(cr, [(x + w * 0.1, y + h * 0.1), (x - w * 0.2, y), (x - w * 0.2, y + h), (x + w * 0.1, y + h * 0.9)])
        cr.set_source(_metal(x - w * 0.2, x + w * 0.1, "#5a6a74", "#a9bac4"))
        cr.fill_preserve()
        _outline(cr, "#1f282e", 4)
    else:
        cr.rectangle(x + w * 0.8, y + h * 0.45, w * 0.08, h * 0.1)
        _fill(cr, "#2a343a")
        text(cr, "A-Z", x + w / 2, y + h * 0.3, h * 0.12, "#1f282e", family="DejaVu Sans")


def boat_ride(cr, b, p):
    """Out through the gate: a boat waits at the shore."""
    x, y, w, h = b
    cr.rectangle(x, y, w, h)
    cr.set_source(vgrad(y, y + h, [(0, "sky_top"), (0.45, "sky"), (0.45, "sea_deep"), (0.7, "sea"), (0.7, "sand"),
                                   (1, "sand_dark")]))
    cr.fill()
    cloud(cr, x + w * 0.3, y + h * 0.15, h * 0.06, "#ffffffd8")
    cx, cy = x + w * 0.55, y + h * 0.62
    poly_path(cr, [(cx - 170, cy), (cx + 170, cy), (cx + 120, cy + 60), (cx - 120, cy + 60)])
    _fill(cr, "#ffffff", INK, 5)
    cr.move_to(cx, cy)
    cr.line_to(cx, cy - 220)
    _outline(cr, INK, 6)
    poly_path(cr, [(cx + 6, cy - 215), (cx + 150, cy - 20), (cx + 6, cy - 20)])
    _fill(cr, "coral", INK, 4)


PROPS = {
    "plate": plate, "window_cell": window_cell, "wide_enter": enter_bar, "button_cap": button_cap,
    "towel_shells": towel_shells, "beach_window": beach_window, "scope_view": scope_view, "side_box": side_box,
    "low_table": low_table, "chest_close": chest_close, "shelf_panel": shelf_panel, "shell_row": shell_row,
    "vase_close": vase_close, "weigh_card": weigh_card, "fridge_close": fridge_close, "pole_stand": pole_stand,
    "safe_close": safe_close, "head_close": head_close, "head_glass": head_glass, "head_gear": head_gear,
    "socket_close": socket_close, "stair_close": stair_close, "loose_stone": loose_stone, "slot_grid": slot_grid,
    "slot_ball": slot_ball, "stone_face": stone_face, "high_shelf": high_shelf, "capsule": capsule,
    "reach_pole": reach_pole, "door_close": door_close, "lock_close": lock_close, "clock_case": clock_case,
    "clock_face": clock_face, "clock_hand": clock_hand, "clock_buttons": clock_buttons, "radio_close": radio_close,
    "small_box": small_box, "tv_close": tv_close, "scale_close": scale_close, "lying_item": item_pic,
    "cloth_bundle": cloth_bundle, "letter_board": letter_board, "gate_close": gate_close, "equip_box": equip_box,
    "boat_ride": boat_ride,
}
