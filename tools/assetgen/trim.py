"""Crops the transparent margins of a generated picture, keeping its logical size.

A part drawn over a 750x1622 view usually covers a few per cent of it; the rest is
transparent pixels that cost decode time, memory and blending every frame. The
cropped picture carries a PNG text chunk "Trim" with "W H X Y w h": the uncut size
and the kept rectangle (origin top left), so the engine places it exactly where the
uncut picture would have been and each picture stays one file.

One transparent pixel is kept around the visible ones where the picture has it, so a
scaled draw samples the same neighbours at the edges as the uncut picture did.
"""
import io
import struct
import zlib

import cairo
import numpy as np

CHUNK_KEY = b"Trim"

# Folders (and their subfolders) whose pictures are parts, overlays or UI pictures.
TRIM_FOLDERS = ("roomParts", "Item", "UI", "UI_new", "UI_Puzzle", "UI_Veduna", "hint_Img", "room")


def applies_to(output):
    """Whether a job output (a path relative to Resources) is trimmed."""
    if not output.lower().endswith(".png"):
        return False
    top = output.replace("\\", "/").split("/", 1)[0]
    return top in TRIM_FOLDERS and "/" in output


def visible_box(alpha, margin=1):
    """(x, y, w, h) of the pixels with alpha > 0, grown by `margin` inside the
    picture; a fully transparent picture keeps one pixel at its origin."""
    h, w = alpha.shape
    rows = np.flatnonzero(alpha.any(axis=1))
    cols = np.flatnonzero(alpha.any(axis=0))
    if rows.size == 0:
        return 0, 0, 1, 1
    y0 = max(0, int(rows[0]) - margin)
    y1 = min(h, int(rows[-1]) + 1 + margin)
    x0 = max(0, int(cols[0]) - margin)
    x1 = min(w, int(cols[-1]) + 1 + margin)
    return x0, y0, x1 - x0, y1 - y0


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def with_text_chunk(png, key, text):
    """The PNG bytes with a tEXt chunk key=text right after IHDR."""
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    ihdr_end = 8 + 8 + struct.unpack(">I", png[8:12])[0] + 4
    return png[:ihdr_end] + _chunk(b"tEXt", key + b"\0" + text.encode("ascii")) + png[ihdr_end:]


def read_trim(path):
    """(W, H, X, Y, w, h) from a picture's Trim chunk, or None."""
    with open(path, "rb") as f:
        png = f.read()
    pos = 8
    while pos + 8 <= len(png):
        n = struct.unpack(">I", png[pos:pos + 4])[0]
        kind = png[pos + 4:pos + 8]
        data = png[pos + 8:pos + 8 + n]
        if kind == b"tEXt" and data.startswith(CHUNK_KEY + b"\0"):
            return tuple(int(v) for v in data[len(CHUNK_KEY) + 1:].split())
        if kind == b"IDAT":
            return None
        pos += 12 + n
    return None


def trim_png(path):
    """Crops `path` in place. Returns the kept rectangle, or None when nothing is cut
    (an opaque picture, or one whose visible pixels reach every edge)."""
    surf = cairo.ImageSurface.create_from_png(path)
    if surf.get_format() != cairo.FORMAT_ARGB32:
        return None
    w, h = surf.get_width(), surf.get_height()
    buf = np.ndarray((h, surf.get_stride() // 4, 4), dtype=np.uint8, buffer=surf.get_data())
    alpha = buf[:, :w, 3]  # ARGB32 in native (little-endian) order: B, G, R, A
    x, y, cw, ch = visible_box(alpha)
    if (cw, ch) == (w, h):
        return None
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, cw, ch)
    cr = cairo.Context(out)
    cr.set_operator(cairo.OPERATOR_SOURCE)
    cr.set_source_surface(surf, -x, -y)
    cr.paint()
    out.flush()
    mem = io.BytesIO()
    out.write_to_png(mem)
    png = with_text_chunk(mem.getvalue(), CHUNK_KEY, "%d %d %d %d %d %d" % (w, h, x, y, cw, ch))
    with open(path, "wb") as f:
        f.write(png)
    return x, y, cw, ch
