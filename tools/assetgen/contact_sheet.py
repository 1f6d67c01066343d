#!/usr/bin/python3
"""Draws a contact sheet of the shared interface pictures from a built Resources folder.

    /usr/bin/python3 tools/assetgen/contact_sheet.py --res build/Resources --out docs/contact-sheet.png

Pictures are shown at phone size (half of design units, as on a 375-point
screen) on sand and on a dark veil, so both light and dark uses can be judged.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cairo  # noqa: E402

from draw.core import canvas, rrect_path, set_src, text, vgrad  # noqa: E402

SECTIONS = [
    ("Frames and panels", ["UI/_frame5.png", "UI/_frame6.png", "UI/_frame7.png", "UI/_labelBack.png",
                           "UI/itemlBack.png", "UI/dialogBack.png", "UI/dialogBack2.png",
                           "UI/_btnTimes.png", "UI/_btnTimesSelect.png"]),
    ("Slots and buttons", ["UI/_flameItemEmpty.png", "UI/_flameItemGet.png", "UI/_flameItemSelect.png",
                           "UI/_btnLeft.png", "UI/_btnRight.png", "UI/_btnDown.png", "UI/_btnGear.png",
                           "UI/_btnHint.png", "UI/_btnBack.png", "UI/_btnPlay.png", "UI/buttonClose.png",
                           "UI_Puzzle/_btnRank.png", "UI_Puzzle/_btnHistory.png",
                           "UI/LINE_APP.png", "UI/youtube_social_squircle_red.png"]),
    ("Menu icons", ["UI_new/Home.png", "UI_new/Howto.png", "UI_new/Review.png", "UI_new/Reset.png",
                    "UI_new/BugReport.png", "UI_new/Other.png", "UI_new/Language.png", "UI_new/LINE.png",
                    "UI_new/Hint.png", "UI_new/Rank.png", "UI_new/History.png", "UI_new/s_home.png",
                    "UI_new/review02.png", "UI_new/bgm.png", "UI_new/se.png"]),
    ("Sliders, stars, coins, movies", ["UI/Slider_Back.png", "UI/Slider_PressBar.png",
                                       "UI/SliderNode_Normal.png", "UI/stars.png", "UI/stars3.png",
                                       "UI/stars5.png", "UI_Veduna/coin.png", "UI_Veduna/coinBack.png",
                                       "UI_Veduna/movie0.png", "UI_Veduna/movie1.png", "UI/Loading.png",
                                       "UI/tapHand01.png", "UI/tapHand02.png"]),
    ("Puzzle", ["UI_Puzzle/block_00.png", "UI_Puzzle/block_01.png", "UI_Puzzle/block_02.png",
                "UI_Puzzle/block_10.png", "UI_Puzzle/block_11.png", "UI_Puzzle/block_12.png",
                "UI_Puzzle/scoreBack.png", "UI_Puzzle/stageBack.png", "UI_Puzzle/historyBack.png",
                "UI_Puzzle/grafBack.png", "UI_Puzzle/graff.png", "UI_Puzzle/lightCircleRed.png",
                "UI_Puzzle/Praise1.png", "UI_Puzzle/Praise2.png", "UI_Puzzle/Praise3.png",
                "UI_Puzzle/Praise4.png", "UI_Puzzle/clear.png", "UI_Puzzle/NewHighScore.png",
                "UI_Puzzle/explain1.png", "UI_Puzzle/explain2.png", "UI_Puzzle/explain3.png"]),
    ("Title and pictures", ["UI/title.png", "room/main/00.jpg", "storyBack/KaloaOpening01.jpg",
                            "storyBack/KaloaEnd02.jpg", "storyBack/end1.jpg"]),
]

SCALE = 0.5
WIDTH = 1500
PAD = 18


def load(path):
    if path.endswith(".png"):
        return cairo.ImageSurface.create_from_png(path)
    # JPEGs: decode through ffmpeg into a temporary PNG.
    import subprocess
    import tempfile
    fd, tmp = tempfile.mkstemp(suffix=".png")
    os.close(fd)
    try:
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", path, tmp], check=True)
        return cairo.ImageSurface.create_from_png(tmp)
    finally:
        os.remove(tmp)


def layout(res):
    rows = []
    y = 90
    for title, names in SECTIONS:
        items = []
        for n in names:
            p = os.path.join(res, n)
            if os.path.exists(p):
                items.append((n, load(p)))
        if not items:
            continue
        title_y = y
        y += 50
        x = PAD
        line_h = 0
        placed = []
        for n, s in items:
            sc = SCALE
            if s.get_height() * sc > 420:
                sc = 420.0 / s.get_height()
            w, h = s.get_width() * sc, s.get_height() * sc
            cell_w = max(w, 110) + PAD
            if x + cell_w > WIDTH - PAD:
                x = PAD
                y += line_h + 40
                line_h = 0
            placed.append((n, s, sc, x, y, w, h, cell_w))
            x += cell_w
            line_h = max(line_h, h)
        rows.append((title, placed, title_y))
        y += line_h + 50
    return rows, y + 20


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    rows, height = layout(a.res)
    surf, cr = canvas(WIDTH, int(height))
    cr.rectangle(0, 0, WIDTH, height)
    cr.set_source(vgrad(0, height, [(0, "#f7e7c4"), (1, "#efd6a4")]))
    cr.fill()
    text(cr, "Kaloa Beach - shared interface pictures (half size)", WIDTH / 2, 45, 34, "ink", bold=True)
    for title, placed, ty in rows:
        text(cr, title, PAD, ty + 25, 26, "teal_dark", align="left")
        for n, s, sc, x, y, w, h, cell_w in placed:
            # a dark veil under every other picture shows transparency against both grounds
            rrect_path(cr, x - 4, y - 4, cell_w - PAD + 8, h + 8, 8)
            set_src(cr, "#24404a" if n.endswith(("Back.png", "bgm.png", "se.png", "Loading.png",
                                                  "_flameItemEmpty.png", "lightCircleRed.png"))
                    else "#ffffff55")
            cr.fill()
            cr.save()
            cr.translate(x + (cell_w - PAD - w) / 2, y)
            cr.scale(sc, sc)
            cr.set_source_surface(s, 0, 0)
            cr.paint()
            cr.restore()
            text(cr, os.path.basename(n), x + (cell_w - PAD) / 2, y + h + 16, 12, "ink", bold=False,
                 max_w=cell_w - 4)
    surf.write_to_png(a.out)


if __name__ == "__main__":
    main()
