"""Interface pictures described in assets/ui/*.json, drawn with the shared props.

A job's version carries its own description, so editing one picture rebuilds
only that picture.
"""
import glob
import hashlib
import json
import os

from assetgen import BuildError, Job
from draw.core import save_png
from draw.props import PROPS


def load_descriptions(src):
    out = {}
    for path in sorted(glob.glob(os.path.join(src, "ui", "*.json"))):
        with open(path, encoding="utf-8") as f:
            try:
                data = json.load(f)
            except json.JSONDecodeError as e:
                raise BuildError("%s:%d: %s" % (path, e.lineno, e.msg)) from None
        for folder, pics in data.items():
            if folder.startswith("_"):
                continue
            for name, desc in pics.items():
                out[folder + "/" + name] = (path, desc)
    return out


def render(desc):
    prop = PROPS.get(desc.get("prop"))
    if prop is None:
        raise BuildError("unknown prop %r" % desc.get("prop"))
    return prop(desc)


def jobs(ctx):
    res = []
    for output, (path, desc) in sorted(load_descriptions(ctx.src).items()):
        if desc.get("prop") not in PROPS:
            raise BuildError("%s: %s names unknown prop %r" % (path, output, desc.get("prop")))
        key = hashlib.sha256(json.dumps(desc, sort_keys=True).encode()).hexdigest()[:16]

        def build(out_path, ctx, output=output):
            d = load_descriptions(ctx.src)[output][1]
            save_png(render(d), out_path)
        res.append(Job(output=output, inputs=[], build=build, version=key))
    return res
