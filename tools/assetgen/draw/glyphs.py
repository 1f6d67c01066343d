"""Vector glyphs for icons and buttons, drawn in a size x size box centred at (cx, cy)."""
import math

import cairo

from draw.core import poly_path, rrect_path, set_src, star_path


def _stroke(cr, c, w):
    set_src(cr, c)
    cr.set_line_width(w)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()


def g_arrow_left(cr, s, c):
    cr.move_to(0.14 * s, -0.32 * s)
    cr.line_to(-0.18 * s, 0)
    cr.line_to(0.14 * s, 0.32 * s)
    _stroke(cr, c, 0.14 * s)


def g_arrow_right(cr, s, c):
    cr.move_to(-0.14 * s, -0.32 * s)
    cr.line_to(0.18 * s, 0)
    cr.line_to(-0.14 * s, 0.32 * s)
    _stroke(cr, c, 0.14 * s)


def g_chevron_down(cr, s, c):
    cr.move_to(-0.32 * s, -0.12 * s)
    cr.line_to(0, 0.18 * s)
    cr.line_to(0.32 * s, -0.12 * s)
    _stroke(cr, c, 0.14 * s)


def g_back(cr, s, c):
    # a curved return arrow
    cr.arc_negative(0.02 * s, 0.06 * s, 0.26 * s, math.radians(60), math.radians(-90))
    _stroke(cr, c, 0.11 * s)
    poly_path(cr, [(-0.26 * s, -0.20 * s), (0.06 * s, -0.40 * s), (0.06 * s, 0.0)])
    set_src(cr, c)
    cr.fill()


def g_gear(cr, s, c):
    teeth = 8
    r_o, r_i = 0.40 * s, 0.30 * s
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_o if (i % 4) in (0, 1) else r_i
        (cr.move_to if i == 0 else cr.line_to)(r * math.cos(a), r * math.sin(a))
    cr.close_path()
    cr.new_sub_path()
    cr.arc_negative(0, 0, 0.13 * s, 0, -2 * math.pi)
    set_src(cr, c)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    cr.fill()
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)


def g_hint(cr, s, c):
    # light bulb
    cr.arc(0, -0.08 * s, 0.26 * s, math.radians(140), math.radians(40))
    cr.line_to(0.11 * s, 0.24 * s)
    cr.line_to(-0.11 * s, 0.24 * s)
    cr.close_path()
    set_src(cr, c)
    cr.fill()
    rrect_path(cr, -0.12 * s, 0.28 * s, 0.24 * s, 0.07 * s, 0.03 * s)
    cr.fill()
    rrect_path(cr, -0.09 * s, 0.38 * s, 0.18 * s, 0.06 * s, 0.03 * s)
    cr.fill()


def g_play(cr, s, c):
    poly_path(cr, [(-0.18 * s, -0.30 * s), (0.30 * s, 0), (-0.18 * s, 0.30 * s)])
    set_src(cr, c)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_width(0.08 * s)
    cr.stroke_preserve()
    cr.fill()


def g_close(cr, s, c):
    d = 0.24 * s
    cr.move_to(-d, -d)
    cr.line_to(d, d)
    cr.move_to(d, -d)
    cr.line_to(-d, d)
    _stroke(cr, c, 0.13 * s)


def g_home(cr, s, c):
    poly_path(cr, [(0, -0.36 * s), (0.40 * s, 0.0), (0.28 * s, 0.0), (0.28 * s, 0.34 * s),
                   (0.08 * s, 0.34 * s), (0.08 * s, 0.12 * s), (-0.08 * s, 0.12 * s),
                   (-0.08 * s, 0.34 * s), (-0.28 * s, 0.34 * s), (-0.28 * s, 0.0),
                   (-0.40 * s, 0.0)])
    set_src(cr, c)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_width(0.04 * s)
    cr.stroke_preserve()
    cr.fill()


def g_howto(cr, s, c):
    # an open book with a question mark feel: two pages
    for sgn in (-1, 1):
        cr.move_to(0, -0.22 * s)
        cr.curve_to(sgn * 0.14 * s, -0.30 * s, sgn * 0.30 * s, -0.30 * s, sgn * 0.40 * s, -0.24 * s)
        cr.line_to(sgn * 0.40 * s, 0.28 * s)
        cr.curve_to(sgn * 0.30 * s, 0.22 * s, sgn * 0.14 * s, 0.22 * s, 0, 0.30 * s)
        cr.close_path()
        set_src(cr, c)
        cr.fill()
    cr.move_to(0, -0.20 * s)
    cr.line_to(0, 0.28 * s)
    _stroke(cr, (1, 1, 1, 0.9), 0.035 * s)


def g_review(cr, s, c):
    star_path(cr, 0, 0.02 * s, 0.42 * s, 0.18 * s)
    set_src(cr, c)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_width(0.05 * s)
    cr.stroke_preserve()
    cr.fill()


def g_reset(cr, s, c):
    cr.arc(0, 0, 0.28 * s, math.radians(-60), math.radians(230))
    _stroke(cr, c, 0.11 * s)
    a = math.radians(-60)
    x, y = 0.28 * s * math.cos(a), 0.28 * s * math.sin(a)
    poly_path(cr, [(x + 0.16 * s, y - 0.02 * s), (x - 0.08 * s, y - 0.16 * s), (x - 0.04 * s, y + 0.14 * s)])
    set_src(cr, c)
    cr.fill()


def g_bug(cr, s, c):
    set_src(cr, c)
    cr.save()
    cr.scale(0.22 * s, 0.30 * s)
    cr.arc(0, 0.15, 1, 0, 2 * math.pi)
    cr.restore()
    cr.fill()
    cr.arc(0, -0.24 * s, 0.13 * s, 0, 2 * math.pi)
    cr.fill()
    for sgn in (-1, 1):
        for yy in (-0.02, 0.12, 0.26):
            cr.move_to(sgn * 0.18 * s, yy * s)
            cr.line_to(sgn * 0.38 * s, (yy - 0.06) * s)
        cr.move_to(sgn * 0.06 * s, -0.34 * s)
        cr.line_to(sgn * 0.16 * s, -0.44 * s)
    _stroke(cr, c, 0.05 * s)
    cr.move_to(0, -0.10 * s)
    cr.line_to(0, 0.42 * s)
    _stroke(cr, (1, 1, 1, 0.85), 0.035 * s)


def g_other(cr, s, c):
    set_src(cr, c)
    for ix in (-1, 1):
        for iy in (-1, 1):
            rrect_path(cr, ix * 0.21 * s - 0.17 * s, iy * 0.21 * s - 0.17 * s, 0.34 * s, 0.34 * s, 0.08 * s)
            cr.fill()


def g_language(cr, s, c):
    r = 0.38 * s
    cr.arc(0, 0, r, 0, 2 * math.pi)
    _stroke(cr, c, 0.06 * s)
    cr.save()
    cr.scale(0.45, 1)
    cr.arc(0, 0, r, 0, 2 * math.pi)
    cr.restore()
    _stroke(cr, c, 0.05 * s)
    for yy in (-0.16, 0.16):
        half = math.sqrt(max(r * r - (yy * s) ** 2, 0))
        cr.move_to(-half, yy * s)
        cr.line_to(half, yy * s)
    cr.move_to(-r, 0)
    cr.line_to(r, 0)
    cr.move_to(0, -r)
    cr.line_to(0, r)
    _stroke(cr, c, 0.045 * s)


def g_chat(cr, s, c, inner=None):
    # two overlapping speech bubbles with three dots in the front one
    set_src(cr, c)
    rrect_path(cr, -0.06 * s, -0.36 * s, 0.46 * s, 0.32 * s, 0.12 * s)
    cr.fill()
    rrect_path(cr, -0.42 * s, -0.16 * s, 0.62 * s, 0.42 * s, 0.16 * s)
    cr.fill()
    poly_path(cr, [(-0.28 * s, 0.22 * s), (-0.32 * s, 0.40 * s), (-0.12 * s, 0.24 * s)])
    cr.fill()
    if inner:
        set_src(cr, inner)
        for i in range(3):
            cr.arc(-0.25 * s + i * 0.14 * s, 0.05 * s, 0.045 * s, 0, 2 * math.pi)
            cr.fill()


def g_rank(cr, s, c):
    set_src(cr, c)
    cr.move_to(-0.26 * s, -0.34 * s)
    cr.line_to(0.26 * s, -0.34 * s)
    cr.curve_to(0.26 * s, 0.02 * s, 0.14 * s, 0.10 * s, 0, 0.12 * s)
    cr.curve_to(-0.14 * s, 0.10 * s, -0.26 * s, 0.02 * s, -0.26 * s, -0.34 * s)
    cr.fill()
    for sgn in (-1, 1):
        cr.arc(sgn * 0.28 * s, -0.18 * s, 0.11 * s, 0, 2 * math.pi)
        _stroke(cr, c, 0.05 * s)
    cr.rectangle(-0.05 * s, 0.10 * s, 0.10 * s, 0.16 * s)
    set_src(cr, c)
    cr.fill()
    rrect_path(cr, -0.22 * s, 0.26 * s, 0.44 * s, 0.10 * s, 0.03 * s)
    cr.fill()


def g_history(cr, s, c):
    set_src(cr, c)
    for i, hh in enumerate((0.30, 0.52, 0.40, 0.70)):
        x = -0.36 * s + i * 0.19 * s
        rrect_path(cr, x, 0.36 * s - hh * s, 0.14 * s, hh * s, 0.03 * s)
        cr.fill()
    cr.move_to(-0.42 * s, 0.40 * s)
    cr.line_to(0.42 * s, 0.40 * s)
    _stroke(cr, c, 0.05 * s)


def g_music(cr, s, c):
    set_src(cr, c)
    for x in (-0.20, 0.22):
        cr.save()
        cr.translate(x * s, 0.24 * s)
        cr.scale(1.25, 1)
        cr.arc(0, 0, 0.10 * s, 0, 2 * math.pi)
        cr.restore()
        cr.fill()
    poly_path(cr, [(-0.10 * s, 0.24 * s), (-0.10 * s, -0.30 * s), (0.34 * s, -0.40 * s),
                   (0.34 * s, 0.22 * s), (0.28 * s, 0.22 * s), (0.28 * s, -0.22 * s),
                   (-0.04 * s, -0.15 * s), (-0.04 * s, 0.24 * s)])
    cr.fill()


def g_speaker(cr, s, c):
    set_src(cr, c)
    poly_path(cr, [(-0.40 * s, -0.12 * s), (-0.22 * s, -0.12 * s), (0.02 * s, -0.34 * s),
                   (0.02 * s, 0.34 * s), (-0.22 * s, 0.12 * s), (-0.40 * s, 0.12 * s)])
    cr.fill()
    for r in (0.16, 0.30):
        cr.arc(0.04 * s, 0, r * s, math.radians(-50), math.radians(50))
        _stroke(cr, c, 0.06 * s)


def g_lock(cr, s, c):
    cr.arc(0, -0.10 * s, 0.18 * s, math.pi, 0)
    cr.line_to(0.18 * s, 0.0)
    cr.move_to(-0.18 * s, 0.0)
    cr.line_to(-0.18 * s, -0.10 * s)
    _stroke(cr, c, 0.08 * s)
    rrect_path(cr, -0.30 * s, -0.02 * s, 0.60 * s, 0.42 * s, 0.07 * s)
    set_src(cr, c)
    cr.fill()


def g_film(cr, s, c):
    # clapperboard
    set_src(cr, c)
    rrect_path(cr, -0.38 * s, -0.08 * s, 0.76 * s, 0.46 * s, 0.06 * s)
    cr.fill()
    cr.save()
    cr.translate(-0.38 * s, -0.14 * s)
    cr.rotate(math.radians(-14))
    rrect_path(cr, 0, -0.14 * s, 0.76 * s, 0.14 * s, 0.03 * s)
    cr.fill()
    cr.restore()


def g_star(cr, s, c):
    star_path(cr, 0, 0.03 * s, 0.46 * s, 0.20 * s)
    set_src(cr, c)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_width(0.04 * s)
    cr.stroke_preserve()
    cr.fill()


def g_crown(cr, s, c):
    poly_path(cr, [(-0.40 * s, 0.26 * s), (-0.44 * s, -0.22 * s), (-0.18 * s, 0.0),
                   (0, -0.32 * s), (0.18 * s, 0.0), (0.44 * s, -0.22 * s), (0.40 * s, 0.26 * s)])
    set_src(cr, c)
    cr.fill()


def g_flag(cr, s, c):
    cr.move_to(-0.26 * s, 0.40 * s)
    cr.line_to(-0.26 * s, -0.38 * s)
    _stroke(cr, c, 0.07 * s)
    poly_path(cr, [(-0.24 * s, -0.38 * s), (0.34 * s, -0.22 * s), (-0.24 * s, -0.04 * s)])
    set_src(cr, c)
    cr.fill()


GLYPHS = {
    "left": g_arrow_left, "right": g_arrow_right, "down": g_chevron_down,
    "back": g_back, "gear": g_gear, "hint": g_hint, "play": g_play, "close": g_close,
    "home": g_home, "howto": g_howto, "review": g_review, "reset": g_reset, "bug": g_bug,
    "other": g_other, "language": g_language, "chat": g_chat, "rank": g_rank,
    "history": g_history, "music": g_music, "speaker": g_speaker, "lock": g_lock,
    "film": g_film, "star": g_star, "crown": g_crown, "flag": g_flag,
}


def glyph(cr, name, cx, cy, size, color, **kw):
    fn = GLYPHS.get(name)
    if fn is None:
        raise KeyError("unknown glyph %r" % name)
    cr.save()
    cr.translate(cx, cy)
    cr.new_path()
    fn(cr, size, color, **kw)
    cr.restore()
