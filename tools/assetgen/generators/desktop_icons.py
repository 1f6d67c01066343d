"""The desktop icon at the sizes menus and docks ask for: a palm beach at sunset in a
rounded square. Drawn from one vector description at every size, so small icons stay
sharp instead of being scaled down from a large picture.
"""
import math

from assetgen import Job
from draw.core import canvas, rrect_path, rgrad, save_png, set_src, vgrad

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def draw_icon(size):
    surf, cr = canvas(size, size)
    cr.scale(size / 512.0, size / 512.0)
    rrect_path(cr, 16, 16, 480, 480, 96)
    cr.clip()
    cr.set_source(vgrad(16, 330, [(0, "#2b6cb0"), (0.55, "#f6ad55"), (1, "#fbd38d")]))
    cr.paint()
    # Sun on the horizon.
    cr.set_source(rgrad(256, 318, 0, 150, [(0, "#fffbeb"), (0.45, "#fbd38d"), (1, "#fbd38d00")]))
    cr.arc(256, 318, 150, 0, 2 * math.pi)
    cr.fill()
    set_src(cr, "#fff5d6")
    cr.arc(256, 318, 62, math.pi, 2 * math.pi)
    cr.fill()
    # Sea, then the sand in front.
    cr.set_source(vgrad(318, 400, [(0, "#2c7a7b"), (1, "#234e52")]))
    cr.rectangle(0, 318, 512, 90)
    cr.fill()
    set_src(cr, "#fefcbf66")
    for y, w in ((338, 120), (362, 180), (386, 90)):
        cr.rectangle(256 - w / 2, y, w, 5)
        cr.fill()
    cr.set_source(vgrad(380, 496, [(0, "#f6e05e"), (1, "#d69e2e")]))
    cr.move_to(0, 408)
    cr.curve_to(150, 370, 360, 390, 512, 420)
    cr.line_to(512, 512)
    cr.line_to(0, 512)
    cr.close_path()
    cr.fill()
    # Palm: a bent trunk and five leaves.
    set_src(cr, "#5a3b1c")
    cr.set_line_width(22)
    cr.set_line_cap(1)
    cr.move_to(130, 450)
    cr.curve_to(140, 330, 170, 230, 215, 150)
    cr.stroke()
    set_src(cr, "#22543d")
    for angle in (-2.6, -1.9, -1.2, -0.5, 0.3):
        cr.save()
        cr.translate(215, 150)
        cr.rotate(angle)
        cr.move_to(0, 0)
        cr.curve_to(50, -40, 120, -30, 160, 10)
        cr.curve_to(110, -5, 50, 10, 0, 0)
        cr.fill()
        cr.restore()
    return surf


def jobs(ctx):
    res = []
    for size in SIZES:
        def build(out_path, ctx, size=size):
            save_png(draw_icon(size), out_path)
        res.append(Job(output="desktop/icons/%dx%d.png" % (size, size), inputs=[], build=build, version="1"))
    return res
