"""Sound effects: one Ogg Vorbis file in SE/ per recipe of assets/sound/effects.json."""
import functools
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_synth as synth  # noqa: E402
from sound_job import Job, run_cmd, ffmpeg_of, tmpdir_of  # noqa: E402

VERSION = "1"
RECIPES = "effects.json"


def recipes(src):
    return synth.load_json(os.path.join(synth.recipe_dir(src), RECIPES))["effects"]


def build_effect(name, out_path, ctx):
    recipe = recipes(ctx.src)[name]
    samples = synth.render_effect(name, recipe)
    wav = os.path.join(tmpdir_of(ctx), name + ".wav")
    synth.write_wav(wav, samples)
    synth.encode_ogg(wav, out_path, run=lambda c: run_cmd(ctx, c), ffmpeg=ffmpeg_of(ctx))
    os.remove(wav)


def jobs(ctx):
    src = os.path.join(synth.recipe_dir(ctx.src), RECIPES)
    deps = [src, os.path.join(os.path.dirname(__file__), "sound_synth.py")]
    return [Job(output="SE/%s.ogg" % name, inputs=deps,
                build=functools.partial(build_effect, name), version=VERSION)
            for name in sorted(recipes(ctx.src))]
