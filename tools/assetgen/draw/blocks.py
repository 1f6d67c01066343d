"""Block sheets for the puzzle: five 75 x 84 cells in colour order red, blue,
yellow, green, gray. Each colour carries its own mark (circle, diamond, star,
triangle, plus) so the colours can be told apart by shape alone."""
import math

import cairo

from draw.core import canvas, mix, poly_path, rgba, rgrad, rrect_path, set_src, star_path, vgrad

CELL_W, CELL_H = 75, 84
COLOURS = ["b_red", "b_blue", "b_yellow", "b_green", "b_gray"]
MARKS = ["circle", "diamond", "star", "triangle", "plus"]

# time of day -> (tint colour, tint amount, rim colour)
TIMES = {
    0: ("#ffffff", 0.0, "#ffffff"),
    1: ("#ff9a4a", 0.22, "#ffd9a8"),
    2: ("#1b2d6b", 0.35, "#9fe8ff"),
}


def mark_path(cr, mark, cx, cy, s):
    if mark == "circle":
        cr.arc(cx, cy, s * 0.42, 0, 2 * math.pi)
    elif mark == "diamond":
        poly_path(cr, [(cx, cy - s * 0.5), (cx + s * 0.42, cy), (cx, cy + s * 0.5), (cx - s * 0.42, cy)])
    elif mark == "star":
        star_path(cr, cx, cy + s * 0.04, s * 0.52, s * 0.22)
    elif mark == "triangle":
        poly_path(cr, [(cx, cy - s * 0.46), (cx + s * 0.48, cy + s * 0.38), (cx - s * 0.48, cy + s * 0.38)])
    elif mark == "plus":
        t = s * 0.17
        poly_path(cr, [(cx - t, cy - s * 0.46), (cx + t, cy - s * 0.46), (cx + t, cy - t),
                       (cx + s * 0.46, cy - t), (cx + s * 0.46, cy + t), (cx + t, cy + t),
                       (cx + t, cy + s * 0.46), (cx - t, cy + s * 0.46), (cx - t, cy + t),
                       (cx - s * 0.46, cy + t), (cx - s * 0.46, cy - t), (cx - t, cy - t)])
    else:
        raise KeyError(mark)


def draw_block(cr, ox, colour, mark, room, time):
    tint, amount, rim = TIMES[time]
    base = mix(colour, tint, amount)
    dark = mix(base, "#000000", 0.38)
    light = mix(base, "#ffffff", 0.35)
    fx, fy, fw, fh = ox + 3, 3, CELL_W - 6, CELL_W - 6
    depth = CELL_H - CELL_W
    r = 16 if room == 0 else 9
    # side (depth) and face
    rrect_path(cr, fx, fy + depth, fw, fh, r)
    set_src(cr, dark)
    cr.fill()
    rrect_path(cr, fx, fy, fw, fh, r)
    if room == 0:
        cr.set_source(rgrad(fx + fw * 0.35, fy + fh * 0.3, 2, fw * 0.9,
                            [(0, light), (0.6, base), (1, mix(base, "#000000", 0.15))]))
    else:
        cr.set_source(vgrad(fy, fy + fh, [(0, light), (1, mix(base, "#000000", 0.12))]))
    cr.fill_preserve()
    set_src(cr, mix(base, "#000000", 0.45))
    cr.set_line_width(2)
    cr.stroke()
    if room == 1:
        # resort tiles: an inset bevel like a glazed ceramic tile
        rrect_path(cr, fx + 7, fy + 7, fw - 14, fh - 14, 6)
        set_src(cr, with_alpha_(light, 0.8))
        cr.set_line_width(3)
        cr.stroke()
    else:
        # beach candy: a gloss highlight
        cr.save()
        rrect_path(cr, fx + 6, fy + 4, fw - 12, fh * 0.36, 12)
        cr.set_source(vgrad(fy + 4, fy + 4 + fh * 0.36, [(0, "#ffffffaa"), (1, "#ffffff10")]))
        cr.fill()
        cr.restore()
    cx, cy = fx + fw / 2, fy + fh / 2 + 2
    # the mark: a dark engraving under a white shape, legible in every tint
    cr.save()
    cr.translate(0, 2)
    mark_path(cr, mark, cx, cy, fw * 0.62)
    set_src(cr, mix(base, "#000000", 0.5))
    cr.fill()
    cr.restore()
    mark_path(cr, mark, cx, cy, fw * 0.62)
    set_src(cr, "#ffffff")
    cr.fill_preserve()
    if time == 2:
        set_src(cr, rim)
        cr.set_line_width(2)
        cr.stroke()
    else:
        cr.new_path()
    if time > 0:
        rrect_path(cr, fx + 1.5, fy + 1.5, fw - 3, fh - 3, r - 1)
        set_src(cr, with_alpha_(rim, 0.7))
        cr.set_line_width(2)
        cr.stroke()


def with_alpha_(c, a):
    r, g, b, _ = rgba(c)
    return (r, g, b, a)


def sheet(room, time):
    surf, cr = canvas(CELL_W * 5, CELL_H)
    for i, (c, m) in enumerate(zip(COLOURS, MARKS)):
        draw_block(cr, i * CELL_W, c, m, room, time)
    return surf


def single(index, room=0, time=0):
    surf, cr = canvas(CELL_W, CELL_H)
    draw_block(cr, 0, COLOURS[index], MARKS[index], room, time)
    return surf
