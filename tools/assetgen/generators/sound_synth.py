"""Small additive/subtractive synthesiser for the game's sound effects and music.

Recipes are plain data (assets/sound/effects.json, assets/sound/music.json); this
module turns a recipe into float samples and writes them as WAV or Ogg Vorbis.
Everything is seeded from the recipe name, so a rebuild gives the same samples.
"""
import json
import math
import os
import subprocess
import wave
import zlib

import numpy as np

SR = 44100

WAVES = ("sine", "square", "saw", "triangle")
NOISE_COLOURS = ("white", "pink", "brown")
FILTER_TYPES = ("lowpass", "highpass", "bandpass")


class RecipeError(ValueError):
    pass


def seed_for(name):
    return zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF


def midi_to_hz(m):
    return 440.0 * 2.0 ** ((float(m) - 69.0) / 12.0)


def pitch(v):
    """A pitch is Hz as a number, or a MIDI note as "m60"."""
    if isinstance(v, str):
        if not v.startswith("m"):
            raise RecipeError("bad pitch %r" % v)
        return midi_to_hz(float(v[1:]))
    return float(v)


# ---------------------------------------------------------------- envelopes

def envelope(n, env):
    """Attack (linear), hold, then exponential ('decay' is the time constant) or
    linear fall; a 4 ms release at the very end keeps layer edges click-free."""
    env = env or {}
    t = np.arange(n) / SR
    a = float(env.get("attack", 0.002))
    h = float(env.get("hold", 0.0))
    d = env.get("decay")
    shape = env.get("shape", "exp")
    out = np.ones(n)
    if a > 0:
        out = np.minimum(out, t / a)
    if d is not None:
        td = np.maximum(t - a - h, 0.0)
        if shape == "exp":
            out *= np.exp(-td / float(d))
        elif shape == "lin":
            out *= np.clip(1.0 - td / float(d), 0.0, 1.0)
        else:
            raise RecipeError("bad envelope shape %r" % shape)
    r = min(int(0.004 * SR), n)
    if r > 0:
        out[n - r:] *= np.linspace(1.0, 0.0, r)
    return out


def sweep(n, start, end, mode="exp"):
    if end is None or end == start:
        return np.full(n, float(start))
    x = np.linspace(0.0, 1.0, n)
    if mode == "exp" and start > 0 and end > 0:
        return start * (end / start) ** x
    return start + (end - start) * x


# ---------------------------------------------------------------- oscillators

TABLE_SIZE = 4096
_TABLES = {}


def _wavetable(kind, harmonics):
    """One band-limited cycle (harmonics chosen for the highest pitch played)."""
    key = (kind, harmonics)
    if key not in _TABLES:
        ph = 2 * np.pi * np.arange(TABLE_SIZE) / TABLE_SIZE
        out = np.zeros(TABLE_SIZE)
        for k in range(1, harmonics + 1):
            if kind == "saw" or k % 2:
                out += np.sin(k * ph) / k
        _TABLES[key] = out * (4 / np.pi if kind == "square" else 2 / np.pi)
    return _TABLES[key]


def oscillator(wave_kind, freq, rng, phase=None):
    """freq: array of instantaneous Hz. Band-limited enough for our use by
    keeping square/saw soft (a few harmonics summed)."""
    ph = 2 * np.pi * np.cumsum(freq) / SR
    ph += rng.uniform(0, 2 * np.pi) if phase is None else phase
    if wave_kind == "sine":
        return np.sin(ph)
    if wave_kind == "triangle":
        return (2 / np.pi) * np.arcsin(np.sin(ph))
    if wave_kind in ("square", "saw"):
        top = float(np.max(freq)) if len(freq) else 1.0
        table = _wavetable(wave_kind, max(1, min(15, int(SR * 0.45 / max(top, 1.0)))))
        pos = (ph / (2 * np.pi)) % 1.0 * TABLE_SIZE
        i0 = pos.astype(np.int64)
        frac = pos - i0
        return table[i0] * (1 - frac) + table[(i0 + 1) % TABLE_SIZE] * frac
    raise RecipeError("bad wave %r" % wave_kind)


def noise(n, colour, rng):
    w = rng.standard_normal(n)
    if colour == "white":
        return w / 3.0
    spec = np.fft.rfft(w)
    f = np.fft.rfftfreq(n, 1 / SR)
    f[0] = f[1] if n > 1 else 1.0
    if colour == "pink":
        spec /= np.sqrt(f / 20.0)
    elif colour == "brown":
        spec /= (f / 20.0)
    else:
        raise RecipeError("bad noise colour %r" % colour)
    spec[f < 30.0] = 0.0  # sub-audio drift only eats headroom
    out = np.fft.irfft(spec, n)
    peak = np.max(np.abs(out)) or 1.0
    return out / peak * 0.9


# ---------------------------------------------------------------- filters

def fft_filter(x, kind, freq, q=1.0, freq2=None):
    """Static zero-phase filter applied in the frequency domain (circular, which
    suits loops: what falls off the end wraps to the start)."""
    n = len(x)
    if n == 0:
        return x
    spec = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1 / SR)
    fc = float(freq)
    order = 2.0 * max(float(q), 0.3)
    if kind == "lowpass":
        g = 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * order))
    elif kind == "highpass":
        ff = np.maximum(f, 1e-3)
        g = 1.0 / np.sqrt(1.0 + (fc / ff) ** (2 * order))
    elif kind == "bandpass":
        bw = fc / max(float(q), 0.1)
        g = np.exp(-0.5 * ((f - fc) / (bw / 2.0)) ** 2)
    else:
        raise RecipeError("bad filter %r" % kind)
    return np.fft.irfft(spec * g, n)


def svf_sweep(x, kind, f0, f1, q=1.0):
    """State-variable filter with a cutoff moving from f0 to f1 (exponentially)."""
    n = len(x)
    fc = sweep(n, float(f0), float(f1))
    g = np.tan(np.pi * np.clip(fc, 20, SR * 0.45) / SR)
    k = 1.0 / max(float(q), 0.3)
    a1 = 1.0 / (1.0 + g * (g + k))
    out = np.empty(n)
    ic1 = ic2 = 0.0
    xs = x.tolist()
    gs = g.tolist()
    a1s = a1.tolist()
    res = out
    pick = {"lowpass": 0, "bandpass": 1, "highpass": 2}.get(kind)
    if pick is None:
        raise RecipeError("bad filter %r" % kind)
    vals = [0.0] * n
    for i in range(n):
        gi = gs[i]
        v3 = xs[i] - ic2
        v1 = a1s[i] * (ic1 + gi * v3)
        v2 = ic2 + gi * v1
        ic1 = 2 * v1 - ic1
        ic2 = 2 * v2 - ic2
        if pick == 0:
            vals[i] = v2
        elif pick == 1:
            vals[i] = v1
        else:
            vals[i] = xs[i] - k * v1 - v2
    res[:] = vals
    return res


def apply_filter(x, spec):
    if not spec:
        return x
    kind = spec.get("type", "lowpass")
    if kind not in FILTER_TYPES:
        raise RecipeError("bad filter %r" % kind)
    q = spec.get("q", 0.7)
    if spec.get("to") is not None:
        return svf_sweep(x, kind, spec["freq"], spec["to"], q)
    pad = np.concatenate([x, np.zeros(min(len(x), SR // 10))])
    return fft_filter(pad, kind, spec["freq"], q)[: len(x)]


# ---------------------------------------------------------------- layers

def _len(layer, total):
    return max(1, int(round(float(layer.get("len", total)) * SR)))


def layer_tone(layer, total, rng):
    n = _len(layer, total)
    f = sweep(n, pitch(layer["freq"]), pitch(layer["to"]) if "to" in layer else None,
              layer.get("glide", "exp"))
    vib = layer.get("vibrato")
    if vib:
        t = np.arange(n) / SR
        f = f * (1 + float(vib.get("depth", 0.01)) * np.sin(2 * np.pi * float(vib.get("rate", 5)) * t))
    wave_kind = layer.get("wave", "sine")
    sig = oscillator(wave_kind, f, rng)
    for h in layer.get("harmonics", []):
        sig += float(h[1]) * oscillator("sine", f * float(h[0]), rng)
    sig = apply_filter(sig, layer.get("filter"))
    return sig * envelope(n, layer.get("env"))


def layer_noise(layer, total, rng):
    n = _len(layer, total)
    sig = noise(n, layer.get("colour", "white"), rng)
    sig = apply_filter(sig, layer.get("filter"))
    am = layer.get("tremolo")
    if am:
        t = np.arange(n) / SR
        sig *= 1 - float(am.get("depth", 0.5)) * 0.5 * (1 + np.sin(2 * np.pi * float(am.get("rate", 8)) * t))
    return sig * envelope(n, layer.get("env"))


def layer_modal(layer, total, rng):
    """Struck object: inharmonic partials, each with its own decay (metal, glass, wood)."""
    n = _len(layer, total)
    t = np.arange(n) / SR
    base = pitch(layer["freq"])
    sig = np.zeros(n)
    for ratio, gain, decay in layer["partials"]:
        fr = base * float(ratio)
        if fr >= SR * 0.45:
            continue
        sig += float(gain) * np.sin(2 * np.pi * fr * t + rng.uniform(0, 6.28)) * np.exp(-t / float(decay))
    a = min(int(0.0015 * SR), n)
    sig[:a] *= np.linspace(0, 1, a)
    return sig * envelope(n, layer.get("env", {"attack": 0.0005}))


def _burst(n, length, rng, colour="white"):
    m = max(8, min(n, int(length * SR)))
    b = noise(m, colour, rng) if colour != "white" else rng.standard_normal(m) / 3
    return b * np.exp(-np.arange(m) / (m / 4.0))


def layer_crackle(layer, total, rng):
    """Random short bursts: fire crackle, sand, paper rustle, gravel."""
    n = _len(layer, total)
    sig = np.zeros(n)
    density = float(layer.get("density", 30))
    count = max(1, int(density * n / SR))
    click = float(layer.get("click", 0.003))
    for _ in range(count):
        pos = int(rng.uniform(0, n))
        b = _burst(n, click * rng.uniform(0.5, 1.5), rng) * rng.uniform(0.2, 1.0)
        end = min(n, pos + len(b))
        sig[pos:end] += b[: end - pos]
    sig = apply_filter(sig, layer.get("filter"))
    return sig * envelope(n, layer.get("env"))


def layer_bubbles(layer, total, rng):
    """Rising sine chirps at random times: water."""
    n = _len(layer, total)
    sig = np.zeros(n)
    count = max(1, int(float(layer.get("density", 12)) * n / SR))
    fmin, fmax = pitch(layer.get("fmin", 300)), pitch(layer.get("fmax", 1200))
    for _ in range(count):
        pos = int(rng.uniform(0, n * 0.95))
        d = rng.uniform(0.02, float(layer.get("bubble", 0.06)))
        m = int(d * SR)
        f0 = math.exp(rng.uniform(math.log(fmin), math.log(fmax)))
        f = sweep(m, f0, f0 * float(layer.get("rise", 2.0)))
        b = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-np.arange(m) / (m / 3.0))
        b[: min(40, m)] *= np.linspace(0, 1, min(40, m))
        end = min(n, pos + m)
        sig[pos:end] += b[: end - pos] * rng.uniform(0.3, 1.0)
    return sig * envelope(n, layer.get("env"))


def layer_notes(layer, total, rng):
    """A little melody: [[start, pitch, length], ...] on one voice (beeps, fanfares)."""
    n = _len(layer, total)
    sig = np.zeros(n)
    base = {k: v for k, v in layer.items() if k not in ("kind", "notes", "at", "len", "gain")}
    for start, p, length in layer["notes"]:
        sub = dict(base, freq=p, len=length)
        s = layer_tone(sub, total, rng)
        pos = int(float(start) * SR)
        end = min(n, pos + len(s))
        if end > pos:
            sig[pos:end] += s[: end - pos]
    return sig


LAYER_KINDS = {
    "tone": layer_tone,
    "noise": layer_noise,
    "modal": layer_modal,
    "crackle": layer_crackle,
    "bubbles": layer_bubbles,
    "notes": layer_notes,
}


def render_layers(layers, total, rng):
    n = int(round(total * SR))
    buf = np.zeros(n)
    for layer in layers:
        kind = layer.get("kind")
        if kind not in LAYER_KINDS:
            raise RecipeError("unknown layer kind %r" % kind)
        times = layer.get("repeat") or [layer.get("at", 0.0)]
        for k, at in enumerate(times):
            s = LAYER_KINDS[kind](layer, total, rng) * float(layer.get("gain", 1.0))
            falloff = float(layer.get("repeat_gain", 1.0)) ** k
            pos = int(float(at) * SR)
            end = min(n, pos + len(s))
            if end > pos:
                buf[pos:end] += s[: end - pos] * falloff
    return buf


def make_loopable(x, fade):
    """Crossfade the last `fade` seconds into the start so the end runs straight
    into the beginning."""
    m = int(fade * SR)
    if m <= 0 or 2 * m >= len(x):
        return x
    body = x[: len(x) - m].copy()
    tail = x[len(x) - m:]
    w = np.linspace(0.0, 1.0, m)
    body[:m] = body[:m] * w + tail * (1.0 - w)
    return body


def finish(x, peak, loop=False):
    x = x - np.mean(x) if loop else x
    top = float(np.max(np.abs(x))) if len(x) else 0.0
    if top > 0:
        x = x * (peak / top)
    if not loop:
        r = min(int(0.003 * SR), len(x) // 2)
        if r:
            x[:r] *= np.linspace(0, 1, r)
            x[-r:] *= np.linspace(1, 0, r)
    return x


def render_effect(name, recipe):
    dur = float(recipe["duration"])
    if not 0.01 <= dur <= 10.0:
        raise RecipeError("%s: duration %s out of range" % (name, dur))
    rng = np.random.default_rng(seed_for(name))
    loop = recipe.get("loop")
    total = dur + (float(loop) if loop else 0.0)
    x = render_layers(recipe["layers"], total, rng)
    if loop:
        x = make_loopable(x, float(loop))
    return finish(x, float(recipe.get("peak", 0.8)), loop=bool(loop))


# ---------------------------------------------------------------- output

def write_wav(path, samples, channels=1):
    """samples: float array (n,) or (n, channels) in -1..1."""
    data = np.clip(samples, -1.0, 1.0)
    pcm = (data * 32767.0).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def encode_ogg(wav_path, out_path, run=None, ffmpeg="ffmpeg", quality=4):
    cmd = [ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-i", wav_path,
           "-c:a", "libvorbis", "-q:a", str(quality),
           "-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1",
           "-f", "ogg", out_path]
    if run:
        run(cmd)
    else:
        subprocess.run(cmd, check=True)


def decode_pcm(path, ffmpeg="ffmpeg", channels=1):
    """Decode any audio file to float samples (for checks)."""
    p = subprocess.run([ffmpeg, "-nostdin", "-loglevel", "error", "-i", path,
                        "-f", "s16le", "-ac", str(channels), "-ar", str(SR), "-"],
                       check=True, stdout=subprocess.PIPE)
    a = np.frombuffer(p.stdout, dtype="<i2").astype(np.float64) / 32768.0
    return a.reshape(-1, channels) if channels > 1 else a


def load_json(path):
    with open(path, "r", encoding="utf-8") as f:
        return json.load(f)


def recipe_dir(src):
    return os.path.join(src, "sound")
def jobs(ctx):
    return []
