"""Checks the generated sounds, videos, particle files and movies.

    /usr/bin/python3 tools/assetgen/generators/sound_check.py [RESOURCES_DIR]

RESOURCES_DIR defaults to $KALOA_RESOURCES_DIR, else build/Resources. The repo's
assets/ folder is found next to tools/. Exit status 0 only when every check passes.
"""
import base64
import gzip
import json
import os
import plistlib
import subprocess
import sys
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import sound_synth as synth  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
SRC = os.path.join(REPO, "assets")
RES = os.environ.get("KALOA_RESOURCES_DIR") or os.path.join(REPO, "build", "Resources")

# Every effect the game plays by name.
GAME_EFFECTS = """
fClick_01 button57 button16 buttonBack error01 s_partsIconTouch01 TouchTablet02 PushBtn6
PushElvBtn OnSwitch01 camera bootsWalk_03 bootsMoveRoom1 bootsMoveRoom2 OpenDoor1 OpenDoor4
OpenDoor4_b OpenDoor5 OpenDoorLocker OpenDoorMetal1 OpenDoorMetal2 OpenDoorMetal3 OpenDoorStone02
OpenFreezer CloseDoor01 CloseShutter DontOpen03 DontOpen05 DontMoveRock OpenBox0 OpenBox2
OpenCapsel UnLockKey UnLock4 KeyIn02 PullKey TurnBolt TurnHandle02 PlugInDriver Put_Metal03
Put_Metal03_b SetKnob SetPiece PullLever PullNail TakeOut PutInBatteryRemote moveClock0
moveClock1 moveClock2 Put_Glass03 Put_Object04 Put_Object05 Put_Object08_b MoveObject01 MoveRock
DropWood PutCheese TurnObject02 CutWood_01 CutWood_02 OpenEnvelope PickUpEnvelope WritePencil
PutPencil TurnCard WaterPool WaterBlowBubbles pourWater digSand1 Bonfire Broil0 Shortbridge22-1
woodBlock_01s sameStar toonBlast toonBlast02 toonBlastNo toyBlastPrize win01 ABMatchMove1
ABMatchMove2 GetCoin
""".split()
GAME_MUSIC = ["KaloaBeach01_1m", "BirdsAndBeach03"]
LOOPED_EFFECTS = ["Bonfire"]

# name: (width, height, seconds)
VIDEOS = {"KaloaOpening02.mp4": (750, 1622, 13.0), "KaloaUp06-2.mp4": (750, 750, 11.0),
          "KaloaEnd08.mp4": (750, 1622, 17.0)}
VIDEO_MAX_BYTES = 3 * 1024 * 1024

# name: (self-removing burst?, texture embedded?)
PARTICLES = {"fireC_big.plist": (False, True), "smoke.plist": (False, True),
             "star.plist": (True, False), "dot.plist": (True, True)}


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "stream=codec_type,codec_name,width,height:format=duration",
                          "-of", "json", path], check=True, stdout=subprocess.PIPE).stdout
    return json.loads(out)


def seam_jump(x):
    """Size of the step from the last sample back to the first, against the
    signal's own typical step (a click stands far above its 99th percentile)."""
    x = x if x.ndim == 2 else x[:, None]
    step = np.percentile(np.abs(np.diff(x, axis=0)), 99)
    return float(np.max(np.abs(x[0] - x[-1]))), float(step)


class Effects(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.recipes = synth.load_json(os.path.join(SRC, "sound", "effects.json"))["effects"]

    def test_every_game_effect_has_a_recipe_and_a_file(self):
        self.assertEqual(sorted(set(GAME_EFFECTS) - set(self.recipes)), [])
        missing = [n for n in GAME_EFFECTS if not os.path.isfile(os.path.join(RES, "SE", n + ".ogg"))]
        self.assertEqual(missing, [])

    def test_effects_decode_short_audible_and_click_free(self):
        for name in GAME_EFFECTS:
            with self.subTest(effect=name):
                x = synth.decode_pcm(os.path.join(RES, "SE", name + ".ogg"))
                secs = len(x) / synth.SR
                self.assertAlmostEqual(secs, float(self.recipes[name]["duration"]), delta=0.03)
                self.assertTrue(0.03 <= secs <= 3.5, secs)
                peak = float(np.max(np.abs(x)))
                self.assertGreater(peak, 0.2, "too quiet")
                self.assertLess(peak, 0.995, "clipped")
                if name not in LOOPED_EFFECTS:
                    # The first and last few samples must be near silence: a jump
                    # from or to silence is heard as a click.
                    self.assertLess(float(np.max(np.abs(x[:4]))), 0.05, "starts with a click")
                    self.assertLess(float(np.max(np.abs(x[-4:]))), 0.05, "ends with a click")

    def test_effects_differ_from_each_other(self):
        # Two recipes that render the same sound would be a copy-paste slip.
        seen = {}
        for name in GAME_EFFECTS:
            x = synth.render_effect(name, self.recipes[name])
            spec = np.abs(np.fft.rfft(x, 8192))
            bands = np.add.reduceat(spec, np.geomspace(1, 4096, 24).astype(int))
            key = tuple(np.round(bands / (bands.sum() or 1), 2)) + (round(len(x) / synth.SR, 2),)
            self.assertNotIn(key, seen, "%s sounds like %s" % (name, seen.get(key)))
            seen[key] = name


class Loops(unittest.TestCase):
    CASES = [("SE", n, 1.0) for n in LOOPED_EFFECTS] + [("BGM", n, 30.0) for n in GAME_MUSIC]

    def test_loops_are_long_enough_and_seamless(self):
        for folder, name, min_secs in self.CASES:
            with self.subTest(sound=name):
                x = synth.decode_pcm(os.path.join(RES, folder, name + ".ogg"), channels=2)
                self.assertGreaterEqual(len(x) / synth.SR, min_secs)
                jump, step = seam_jump(x)
                self.assertLess(jump, max(3 * step, 0.02), "click at the loop seam")

    def test_seam_check_catches_a_cut_loop(self):
        # The same check on a loop cut mid-wave must fail, or it proves nothing.
        t = np.arange(synth.SR) / synth.SR
        x = 0.5 * np.sin(2 * np.pi * 220 * t[: int(synth.SR * 0.9013)])
        jump, step = seam_jump(x)
        self.assertGreater(jump, 3 * step)


class Synth(unittest.TestCase):
    def test_bad_recipes_are_refused(self):
        bad = [
            {"duration": 0.0, "layers": []},
            {"duration": 0.2, "layers": [{"kind": "kazoo"}]},
            {"duration": 0.2, "layers": [{"kind": "tone", "freq": 440, "wave": "zigzag"}]},
            {"duration": 0.2, "layers": [{"kind": "noise", "filter": {"type": "notch", "freq": 100}}]},
            {"duration": 0.2, "layers": [{"kind": "tone", "freq": "C4"}]},
        ]
        for recipe in bad:
            with self.subTest(recipe=recipe):
                with self.assertRaises(synth.RecipeError):
                    synth.render_effect("x", recipe)

    def test_rendering_is_repeatable(self):
        r = {"duration": 0.3, "layers": [{"kind": "crackle", "density": 200}, {"kind": "bubbles"}]}
        self.assertTrue(np.array_equal(synth.render_effect("a", r), synth.render_effect("a", r)))

    def test_loopable_effect_wraps_without_a_step(self):
        r = {"duration": 1.0, "loop": 0.3, "layers": [{"kind": "noise", "colour": "brown", "len": 1.3}]}
        x = synth.render_effect("loop", r)
        self.assertEqual(len(x), synth.SR)
        jump, step = seam_jump(x)
        self.assertLess(jump, max(3 * step, 0.01))


class Videos(unittest.TestCase):
    def test_story_videos(self):
        for name, (w, h, secs) in VIDEOS.items():
            with self.subTest(video=name):
                path = os.path.join(RES, "res", name)
                self.assertLess(os.path.getsize(path), VIDEO_MAX_BYTES)
                info = probe(path)
                codecs = {s["codec_type"]: s for s in info["streams"]}
                self.assertEqual(codecs["video"]["codec_name"], "h264")
                self.assertEqual(codecs["audio"]["codec_name"], "aac")
                self.assertEqual((codecs["video"]["width"], codecs["video"]["height"]), (w, h))
                self.assertAlmostEqual(float(info["format"]["duration"]), secs, delta=0.3)

    def test_landscape_movies_when_built(self):
        folder = os.path.join(RES, "server", "movies")
        if not os.path.isdir(folder):
            self.skipTest("movie folder not generated")
        cfg = synth.load_json(os.path.join(SRC, "video", "movies.json"))
        for name in cfg["movies"]:
            for tod in cfg["times"]:
                with self.subTest(movie="%d_%s" % (tod, name)):
                    info = probe(os.path.join(folder, "%d_%s.mp4" % (tod, name)))
                    kinds = sorted(s["codec_name"] for s in info["streams"])
                    self.assertEqual(kinds, ["aac", "h264"])
                    self.assertAlmostEqual(float(info["format"]["duration"]), cfg["duration"], delta=0.3)


class Particles(unittest.TestCase):
    def test_particle_files(self):
        for name, (burst, embedded) in PARTICLES.items():
            with self.subTest(particles=name):
                with open(os.path.join(RES, "res", name), "rb") as f:
                    d = plistlib.load(f)
                for key in ("maxParticles", "emitterType", "particleLifespan", "startParticleSize",
                            "blendFuncSource", "blendFuncDestination", "textureFileName"):
                    self.assertIn(key, d)
                self.assertIn(d["emitterType"], (0, 1))
                self.assertGreater(d["maxParticles"], 0)
                # A burst must end by itself (the puzzle removes it when done), and
                # emit all its particles before it does.
                self.assertEqual(d["duration"] > 0, burst)
                if burst:
                    rate = d.get("emissionRate") or d["maxParticles"] / d["particleLifespan"]
                    self.assertGreaterEqual(rate * d["duration"], d["maxParticles"])
                if embedded:
                    png = gzip.decompress(base64.b64decode(d["textureImageData"]))
                    self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
                else:
                    self.assertNotIn("textureImageData", d)
                    with open(os.path.join(RES, "res", d["textureFileName"]), "rb") as f:
                        self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


def jobs(ctx):
    return []  # checks only; not an asset generator


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        RES = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
