"""Crops the transparent margins of a generated picture, keeping its logical size, and
gives the transparent pixels next to visible ones the colour of their neighbours.

A part drawn over a 750x1622 view usually covers a few per cent of it; the rest is
transparent pixels that cost decode time, memory and blending every frame. The
cropped picture carries a PNG text chunk "Trim" with "W H X Y w h": the uncut size
and the kept rectangle (origin top left), so the engine places it exactly where the
uncut picture would have been and each picture stays one file.

One transparent pixel is kept around the visible ones where the picture has it, so a
scaled draw samples the same neighbours at the edges as the uncut picture did.

The linear filter mixes a visible pixel's colour with its transparent neighbours' colour
(not premultiplied); cairo stores transparent pixels black, which darkened every scaled
edge. Those neighbours take the alpha-weighted mean colour of the visible pixels around
them. The cut and the uncut pictures get the same colours, so they still draw alike.
"""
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


def straight_rgba(surf):
    """An ARGB32 cairo surface as straight (not premultiplied) RGBA rows, unpremultiplied
    the way cairo writes a PNG, so visible pixels keep the bytes they always had."""
    w, h = surf.get_width(), surf.get_height()
    buf = np.ndarray((h, surf.get_stride() // 4, 4), dtype=np.uint8, buffer=surf.get_data())[:, :w]
    a = buf[..., 3].astype(np.uint32)  # native (little-endian) order: B, G, R, A
    out = np.zeros((h, w, 4), dtype=np.uint8)
    seen = a > 0
    for dst, src in ((0, 2), (1, 1), (2, 0)):
        c = buf[..., src].astype(np.uint32)
        out[..., dst][seen] = ((c[seen] * 255 + a[seen] // 2) // a[seen]).astype(np.uint8)
    out[..., 3] = buf[..., 3]
    return out


_NEIGHBOURS = [(dy, dx) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dy or dx]


def bleed_edges(rgba):
    """Gives each transparent pixel beside visible ones (of the eight around it) their
    alpha-weighted mean colour, in place. Only those are ever sampled together with a
    visible pixel by a linear filter; the others stay black."""
    h, w, _ = rgba.shape
    visible = np.pad(rgba[..., 3] > 0, 1)
    beside = np.zeros((h, w), dtype=bool)
    for dy, dx in _NEIGHBOURS:
        beside |= visible[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
    ys, xs = np.nonzero(beside & (rgba[..., 3] == 0))
    if ys.size == 0:
        return
    padded = np.pad(rgba, ((1, 1), (1, 1), (0, 0))).astype(np.uint32)
    weight = np.zeros(ys.size, dtype=np.uint32)
    total = np.zeros((ys.size, 3), dtype=np.uint32)
    for dy, dx in _NEIGHBOURS:
        n = padded[ys + 1 + dy, xs + 1 + dx]
        weight += n[:, 3]
        total += n[:, :3] * n[:, 3:4]
    rgba[ys, xs, :3] = ((total + weight[:, None] // 2) // weight[:, None]).astype(np.uint8)


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


# What a filtered byte costs, read as signed: libpng's measure for choosing a row's filter.
_COST = np.array([min(v, 256 - v) for v in range(256)], dtype=np.uint8)


def _filter_rows(rows):
    """Each row of RGBA bytes with the PNG filter (none, left or up) that leaves the
    smallest bytes; the average and Paeth filters took twice the time and saved nothing
    on these pictures."""
    left = np.zeros_like(rows)
    left[:, 4:] = rows[:, :-4]
    up = np.zeros_like(rows)
    up[1:] = rows[:-1]
    filtered = np.stack([rows, rows - left, rows - up])  # modulo 256
    best = np.stack([_COST[f].sum(axis=1, dtype=np.uint32) for f in filtered]).argmin(axis=0)
    raw = np.empty((rows.shape[0], 1 + rows.shape[1]), dtype=np.uint8)
    raw[:, 0] = best
    raw[:, 1:] = filtered[best, np.arange(rows.shape[0])]
    return raw


def png_bytes(rgba, text=None):
    """RGBA rows as a PNG (8 bits a channel), with a tEXt chunk (key, text) after IHDR
    when given."""
    h, w, _ = rgba.shape
    raw = _filter_rows(rgba.reshape(h, 4 * w))
    png = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    if text is not None:
        png += _chunk(b"tEXt", text[0] + b"\0" + text[1].encode("ascii"))
    return png + _chunk(b"IDAT", zlib.compress(raw.tobytes(), 6)) + _chunk(b"IEND", b"")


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


def finish_png(path, cut=True):
    """Rewrites `path` in place with its edge colours bled and, when `cut`, cropped to its
    visible pixels. Returns the kept rectangle, or None when nothing is cut (an opaque
    picture, left as it is, or one whose visible pixels reach every edge)."""
    surf = cairo.ImageSurface.create_from_png(path)
    if surf.get_format() != cairo.FORMAT_ARGB32:
        return None
    rgba = straight_rgba(surf)
    h, w, _ = rgba.shape
    x, y, cw, ch = visible_box(rgba[..., 3]) if cut else (0, 0, w, h)
    rgba = np.ascontiguousarray(rgba[y:y + ch, x:x + cw])
    bleed_edges(rgba)
    kept = (cw, ch) != (w, h)
    text = (CHUNK_KEY, "%d %d %d %d %d %d" % (w, h, x, y, cw, ch)) if kept else None
    with open(path, "wb") as f:
        f.write(png_bytes(rgba, text))
    return (x, y, cw, ch) if kept else None
