"""Particle description files (XML property lists) and their textures, in res/."""
import base64
import functools
import gzip
import io
import math
import os
import plistlib
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sound_job import Job  # noqa: E402

VERSION = "1"
RECIPES = os.path.join("particles", "particles.json")
INT_KEYS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"}
META_KEYS = {"desc", "texture", "embed"}
REQUIRED = (
    "maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "speedVariance",
    "gravityx", "gravityy", "radialAcceleration", "tangentialAcceleration", "maxRadius", "minRadius",
    "rotatePerSecond", "particleLifespan", "particleLifespanVariance", "startParticleSize",
    "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
    "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
    "sourcePositionVariancex", "sourcePositionVariancey", "blendFuncSource", "blendFuncDestination")


def load(src):
    import json
    with open(os.path.join(src, RECIPES), encoding="utf-8") as f:
        return json.load(f)


def draw_texture(spec):
    n = int(spec["size"])
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, n, n)
    cr = cairo.Context(surf)
    c = n / 2.0
    kind = spec["kind"]
    if kind in ("dot", "puff"):
        g = cairo.RadialGradient(c, c, 0, c, c, c)
        if kind == "dot":
            g.add_color_stop_rgba(0, 1, 1, 1, 1)
            g.add_color_stop_rgba(0.35, 1, 1, 1, 0.8)
            g.add_color_stop_rgba(1, 1, 1, 1, 0)
        else:
            g.add_color_stop_rgba(0, 1, 1, 1, 0.7)
            g.add_color_stop_rgba(0.6, 1, 1, 1, 0.35)
            g.add_color_stop_rgba(1, 1, 1, 1, 0)
        cr.set_source(g)
        cr.arc(c, c, c, 0, 2 * math.pi)
        cr.fill()
    elif kind == "star":
        pts = int(spec.get("points", 5))
        glow = cairo.RadialGradient(c, c, 0, c, c, c)
        glow.add_color_stop_rgba(0, 1, 1, 1, 0.5)
        glow.add_color_stop_rgba(1, 1, 1, 1, 0)
        cr.set_source(glow)
        cr.paint()
        cr.set_source_rgba(1, 1, 1, 1)
        for i in range(2 * pts):
            r = c * (0.95 if i % 2 == 0 else 0.4)
            a = -math.pi / 2 + i * math.pi / pts
            (cr.move_to if i == 0 else cr.line_to)(c + r * math.cos(a), c + r * math.sin(a))
        cr.close_path()
        cr.fill()
    else:
        raise ValueError("unknown texture kind %r" % kind)
    buf = io.BytesIO()
    surf.write_to_png(buf)
    return buf.getvalue()


def plist_dict(name, entry, textures):
    missing = [k for k in REQUIRED if k not in entry]
    if missing:
        raise ValueError("%s lacks %s" % (name, ", ".join(missing)))
    d = {}
    for k, v in entry.items():
        if k in META_KEYS or k.startswith("_"):
            continue
        d[k] = int(v) if k in INT_KEYS else float(v)
    tex = entry["texture"]
    if entry.get("embed"):
        png = draw_texture(textures[tex])
        d["textureImageData"] = base64.b64encode(gzip.compress(png, mtime=0)).decode("ascii")
        d["textureFileName"] = os.path.splitext(name)[0] + "_texture.png"
    else:
        d["textureFileName"] = tex
    d["configName"] = os.path.splitext(name)[0]
    return d


def build_plist(name, out_path, ctx):
    cfg = load(ctx.src)
    d = plist_dict(name, cfg["particles"][name], cfg["textures"])
    with open(out_path, "wb") as f:
        plistlib.dump(d, f, fmt=plistlib.FMT_XML, sort_keys=True)


def build_texture(name, out_path, ctx):
    with open(out_path, "wb") as f:
        f.write(draw_texture(load(ctx.src)["textures"][name]))


def jobs(ctx):
    cfg = load(ctx.src)
    deps = [os.path.join(ctx.src, RECIPES)]
    out = [Job(output="res/" + n, inputs=deps, build=functools.partial(build_plist, n), version=VERSION)
           for n in sorted(cfg["particles"])]
    shipped = sorted({e["texture"] for e in cfg["particles"].values() if not e.get("embed")})
    for t in shipped:
        if t not in cfg["textures"] or not t.endswith(".png"):
            raise ValueError("texture %r must be listed and end in .png" % t)
        out.append(Job(output="res/" + t, inputs=deps, build=functools.partial(build_texture, t),
                       version=VERSION))
    return out
