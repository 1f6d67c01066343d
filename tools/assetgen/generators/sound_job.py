"""Glue between the sound/video/particle generators and the asset driver.

Uses the driver's Job when it is importable, else an equivalent record, so the
generators can also be run on their own (see check_media.py)."""
import os
import subprocess
import tempfile

try:  # the driver puts its own folder on sys.path
    from assetgen import Job  # noqa: F401
except Exception:  # running standalone
    from dataclasses import dataclass, field
    from typing import Callable, List

    @dataclass
    class Job:
        output: str
        inputs: List[str] = field(default_factory=list)
        build: Callable = None
        version: str = "1"


def ffmpeg_of(ctx):
    return getattr(ctx, "ffmpeg", None) or "ffmpeg"


def run_cmd(ctx, cmd, **kw):
    runner = getattr(ctx, "run", None)
    if runner is not None and not kw:
        return runner(cmd)
    return subprocess.run(cmd, check=True, **kw)


def tmpdir_of(ctx):
    make = getattr(ctx, "tmpdir", None)
    return make() if make is not None else tempfile.mkdtemp(prefix="kaloa-media-")


def jobs(ctx):
    return []
