"""Music tracks: seamless stereo loops in BGM/ from assets/sound/music.json.

A track is a whole number of bars long and every note is written round the loop
end (index modulo the length), so the last sample leads straight into the first."""
import functools
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_synth as synth  # noqa: E402
from sound_job import Job, run_cmd, ffmpeg_of, tmpdir_of  # noqa: E402

VERSION = "1"
RECIPES = "music.json"
SR = synth.SR

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
                "m7": (0, 3, 7, 10)}


def parse_chord(name):
    root = NOTE_INDEX[name[0]]
    rest = name[1:]
    if rest[:1] in ("#", "b"):
        root += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    if rest not in CHORD_SHAPES:
        raise synth.RecipeError("unknown chord %r" % name)
    return root, CHORD_SHAPES[rest]


def parse_note(tok, octave):
    """"E" (in the voice's octave), "C6", "r" (rest) -> midi or None."""
    if tok == "r":
        return None
    name, acc = tok[0], 0
    rest = tok[1:]
    if rest[:1] in ("#", "b"):
        acc = 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octv = int(rest) if rest else octave
    return 12 * (octv + 1) + NOTE_INDEX[name] + acc


class Loop:
    def __init__(self, n):
        self.n = n
        self.buf = np.zeros((n, 2))

    def add(self, start, sig, pan=0.0):
        """Add mono sig at sample `start`, wrapping round the loop end."""
        left = np.sqrt(0.5 * (1 - pan))
        right = np.sqrt(0.5 * (1 + pan))
        pos = int(start) % self.n
        done = 0
        while done < len(sig):
            take = min(len(sig) - done, self.n - pos)
            part = sig[done:done + take]
            self.buf[pos:pos + take, 0] += part * left
            self.buf[pos:pos + take, 1] += part * right
            done += take
            pos = 0


def _tone(freq, length, rng, wave="sine", env=None, harmonics=()):
    layer = {"freq": freq, "len": length, "wave": wave, "env": env, "harmonics": list(harmonics)}
    return synth.layer_tone(layer, length, rng)


def voice_pad(loop, v, track, rng, beat):
    bar = beat * track["beats_per_bar"]
    pad = Loop(loop.n)
    base = 12 * (v.get("octave", 4) + 1)
    for i, ch in enumerate(track["chords"]):
        root, shape = parse_chord(ch)
        for k, iv in enumerate(shape):
            f = synth.midi_to_hz(base + root + iv)
            length = bar + 1.2
            env = {"attack": 0.6, "hold": bar - 0.4, "decay": 0.5}
            s = 0.6 * _tone(f, length, rng, "saw", env) + 0.6 * _tone(f * 1.004, length, rng, "saw", env)
            pad.add(i * bar * SR, s * float(v["gain"]), (k - 1) * 0.3)
    for c in range(2):
        pad.buf[:, c] = synth.fft_filter(pad.buf[:, c], "lowpass", v.get("cutoff", 1200), 1.0)
    loop.buf += pad.buf


def voice_bass(loop, v, track, rng, beat):
    bar = beat * track["beats_per_bar"]
    base = 12 * (v.get("octave", 2) + 1)
    for i, ch in enumerate(track["chords"]):
        root, _ = parse_chord(ch)
        f = synth.midi_to_hz(base + root)
        for b in v.get("pattern", [0]):
            length = float(v.get("decay", 0.45)) * 2
            s = _tone(f, length, rng, "triangle", {"attack": 0.01, "decay": float(v.get("decay", 0.45))},
                      [(2, 0.3)])
            loop.add((i * bar + b * beat) * SR, s * float(v["gain"]), v.get("pan", 0.0))


def voice_arp(loop, v, track, rng, beat):
    bar = beat * track["beats_per_bar"]
    base = 12 * (v.get("octave", 5) + 1)
    step = float(v.get("step", 0.5)) * beat
    order = v.get("order", [0, 1, 2, 1])
    per_bar = int(round(bar / step))
    for i, ch in enumerate(track["chords"]):
        root, shape = parse_chord(ch)
        for k in range(per_bar):
            iv = shape[order[k % len(order)] % len(shape)]
            layer = {"freq": synth.midi_to_hz(base + root + iv), "len": 0.6,
                     "partials": [[1, 1, 0.25], [3.99, 0.25, 0.06], [9.8, 0.08, 0.02]]}
            s = synth.layer_modal(layer, 0.6, rng)
            accent = 1.0 if k % 2 == 0 else 0.75
            loop.add((i * bar + k * step) * SR, s * float(v["gain"]) * accent, v.get("pan", 0.0))


def voice_melody(loop, v, track, rng, beat):
    bar = beat * track["beats_per_bar"]
    octave = v.get("octave", 5)
    bars = v["bars"]
    if len(bars) != len(track["chords"]):
        raise synth.RecipeError("melody has %d bars, track %d" % (len(bars), len(track["chords"])))
    for i, text in enumerate(bars):
        t = 0.0
        for tok in text.split():
            name, beats = tok.split(":")
            beats = float(beats)
            m = parse_note(name, octave)
            if m is not None:
                length = beats * beat + 0.25
                layer = {"freq": synth.midi_to_hz(m), "len": length, "wave": v.get("wave", "triangle"),
                         "vibrato": {"rate": 5.0, "depth": 0.004},
                         "env": {"attack": 0.03, "hold": beats * beat * 0.5, "decay": 0.35}}
                s = synth.layer_tone(layer, length, rng)
                loop.add((i * bar + t * beat) * SR, s * float(v["gain"]), v.get("pan", 0.0))
            t += beats
        if abs(t - track["beats_per_bar"]) > 1e-6:
            raise synth.RecipeError("melody bar %d has %s beats" % (i + 1, t))


def voice_shaker(loop, v, track, rng, beat):
    step = float(v.get("step", 0.5)) * beat
    accent = v.get("accent", [1.0])
    count = int(round(loop.n / (step * SR)))
    for k in range(count):
        m = int(0.06 * SR)
        s = synth.noise(m, "white", rng) * np.exp(-np.arange(m) / (0.012 * SR))
        s = synth.fft_filter(s, "highpass", 6000, 1.0)
        loop.add(k * step * SR, s * float(v["gain"]) * accent[k % len(accent)], v.get("pan", 0.0))


def voice_waves(loop, v, track, rng, beat):
    """Surf: band-limited noise under a slow swell whose period divides the loop."""
    n = loop.n
    period = float(v.get("period", 8.0))
    swells = max(1, int(round(n / SR / period)))
    t = np.arange(n) / n
    for c in range(2):
        x = synth.noise(n, "pink", rng)
        x = synth.fft_filter(x, "lowpass", v.get("cutoff", 800), 1.0)
        ph = 2 * np.pi * swells * t + c * 0.6
        swell = 0.25 + 0.75 * (0.5 * (1 - np.cos(ph))) ** 2
        loop.buf[:, c] += x * swell * float(v["gain"])


def voice_birds(loop, v, track, rng, beat):
    n = loop.n
    for _ in range(int(v.get("count", 8))):
        start = rng.uniform(0, n)
        pan = rng.uniform(-0.8, 0.8)
        base = rng.uniform(2200, 3600)
        calls = int(rng.integers(2, 5))
        for c in range(calls):
            d = rng.uniform(0.06, 0.14)
            m = int(d * SR)
            x = np.linspace(0, 1, m)
            f = base * (1 + 0.35 * np.sin(np.pi * x)) * (1 + 0.04 * np.sin(2 * np.pi * 30 * x * d))
            s = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.sin(np.pi * x) ** 2
            loop.add(start + c * rng.uniform(0.12, 0.2) * SR, s * float(v["gain"]), pan)


VOICES = {"pad": voice_pad, "bass": voice_bass, "arp": voice_arp, "melody": voice_melody,
          "shaker": voice_shaker, "waves": voice_waves, "birds": voice_birds}


def render_track(name, track):
    beat = 60.0 / float(track["bpm"])
    bars = len(track["chords"])
    n = int(round(bars * track["beats_per_bar"] * beat * SR))
    rng = np.random.default_rng(synth.seed_for(name))
    loop = Loop(n)
    for v in track["voices"]:
        if v["kind"] not in VOICES:
            raise synth.RecipeError("unknown voice %r" % v["kind"])
        VOICES[v["kind"]](loop, v, track, rng, beat)
    buf = loop.buf - loop.buf.mean(axis=0)
    top = float(np.max(np.abs(buf))) or 1.0
    return buf * (float(track.get("peak", 0.7)) / top)


def recipes(src):
    return synth.load_json(os.path.join(synth.recipe_dir(src), RECIPES))["tracks"]


def build_track(name, out_path, ctx):
    samples = render_track(name, recipes(ctx.src)[name])
    wav = os.path.join(tmpdir_of(ctx), name + ".wav")
    synth.write_wav(wav, samples, channels=2)
    synth.encode_ogg(wav, out_path, run=lambda c: run_cmd(ctx, c), ffmpeg=ffmpeg_of(ctx), quality=3)
    os.remove(wav)


def jobs(ctx):
    src = os.path.join(synth.recipe_dir(ctx.src), RECIPES)
    here = os.path.dirname(os.path.abspath(__file__))
    deps = [src, os.path.join(here, "sound_synth.py"), os.path.join(here, "sound_music.py")]
    return [Job(output="BGM/%s.ogg" % name, inputs=deps,
                build=functools.partial(build_track, name), version=VERSION)
            for name in sorted(recipes(ctx.src))]
