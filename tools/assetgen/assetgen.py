#!/usr/bin/python3
"""Builds the game's Resources folder from the text sources under assets/.

Every module in generators/ offers jobs(ctx) -> list[Job]. A job is rebuilt only
when its key (module source, version, input bytes, output name) changed; results
are written to a temporary path and renamed, so an interrupted build never leaves
a half-written asset behind a valid stamp.
"""
import argparse
import concurrent.futures as cf
import fnmatch
import hashlib
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import trim

HERE = os.path.dirname(os.path.abspath(__file__))
GEN_DIR = os.path.join(HERE, "generators")
for _p in (HERE, GEN_DIR):
    if _p not in sys.path:
        sys.path.insert(0, _p)


class Job:
    def __init__(self, output, inputs, build, version="1"):
        self.output = output.replace(os.sep, "/")
        self.inputs = list(inputs)
        self.build = build
        self.version = str(version)
        self.module = None      # filled by the driver
        self.module_file = None


class BuildError(RuntimeError):
    pass


class Context:
    def __init__(self, src, out, ffmpeg):
        self.src = src
        self.out = out
        self.ffmpeg = ffmpeg
        self.repo = os.path.dirname(os.path.abspath(src))
        self._tmp_root = os.path.join(out, ".tmp")

    def tmpdir(self):
        os.makedirs(self._tmp_root, exist_ok=True)
        return tempfile.mkdtemp(dir=self._tmp_root)

    def run(self, cmd, **kw):
        cmd = [str(c) for c in cmd]
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
        if p.returncode != 0:
            raise BuildError("command failed (%d): %s\n%s" % (
                p.returncode, " ".join(cmd), p.stderr.decode("utf-8", "replace")[-4000:]))
        return p.stdout

    def path(self, *parts):
        """A path inside the assets source folder."""
        return os.path.join(self.src, *parts)


# Outputs that are not game assets: the local web server's movie folder, the desktop icons.
EXTRA_OUTPUT_FOLDERS = ["server/movies", "desktop/icons"]


def search_folders():
    with open(os.path.join(HERE, "search_paths.txt"), encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def load_generators(gen_dir, only_modules=None):
    mods = []
    for fn in sorted(os.listdir(gen_dir)):
        if not fn.endswith(".py") or fn.startswith("_"):
            continue
        name = fn[:-3]
        if only_modules and name not in only_modules:
            continue
        path = os.path.join(gen_dir, fn)
        spec = importlib.util.spec_from_file_location("generators." + name, path)
        mod = importlib.util.module_from_spec(spec)
        sys.modules[spec.name] = mod
        try:
            spec.loader.exec_module(mod)
        except Exception as e:
            raise BuildError("generator module %s failed to load: %s" % (fn, e)) from e
        mods.append((name, path, mod))
    return mods


def _file_digest(path, cache):
    d = cache.get(path)
    if d is None:
        h = hashlib.sha256()
        try:
            with open(path, "rb") as f:
                for chunk in iter(lambda: f.read(1 << 20), b""):
                    h.update(chunk)
        except OSError as e:
            raise BuildError("missing input %s" % path) from e
        d = h.hexdigest()
        cache[path] = d
    return d


def job_key(job, module_text, cache, shared, trim_text=None):
    h = hashlib.sha256()
    h.update(module_text)
    for s in shared:
        h.update(s)
    if trim_text is not None:
        h.update(b"\0trim" + trim_text)
    h.update(b"\0v" + job.version.encode())
    h.update(b"\0o" + job.output.encode())
    for p in sorted(set(os.path.abspath(i) for i in job.inputs)):
        h.update(b"\0i" + os.path.relpath(p, os.path.dirname(HERE)).encode())
        h.update(_file_digest(p, cache).encode())
    return h.hexdigest()


def stamp_path(out, output):
    return os.path.join(out, ".stamps", output.replace("/", "__") + ".stamp")


_WORKER_JOBS = {}


def _run_job(args):
    """Runs in a worker process: rebuilds the generator module, then the job."""
    gen_dir, src, out, ffmpeg, modname, output, trimmed = args
    ctx = Context(src, out, ffmpeg)
    # A worker loads each generator module and lists its jobs once, not per job.
    table = _WORKER_JOBS.get(modname)
    if table is None:
        table = {}
        for _, _, mod in load_generators(gen_dir, {modname}):
            if hasattr(mod, "jobs"):
                for j in mod.jobs(ctx):
                    table[j.output.replace(os.sep, "/")] = j
        _WORKER_JOBS[modname] = table
    job = table.get(output)
    if job is None:
        raise BuildError("job %s vanished from %s" % (output, modname))
    final = os.path.join(out, output)
    os.makedirs(os.path.dirname(final), exist_ok=True)
    base, ext = os.path.splitext(final)
    tmp = "%s.part%d%s" % (base, os.getpid(), ext)
    try:
        job.build(tmp, ctx)
        if not os.path.exists(tmp):
            raise BuildError("produced no file")
        if trim.applies_to(output):
            trim.finish_png(tmp, cut=trimmed)
        os.replace(tmp, final)
    except BaseException:
        if os.path.exists(tmp):
            os.remove(tmp)
        raise
    return output


def default_jobs():
    """The cores the build really gets: the affinity mask (taskset, cgroups' cpusets),
    not the machine's count, and no more than KALOA_JOBS asks for."""
    try:
        n = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        n = os.cpu_count() or 1
    cap = os.environ.get("KALOA_JOBS", "")
    if cap.isdigit() and int(cap) > 0:
        n = min(n, int(cap))
    return max(1, n)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", required=True, help="the assets folder")
    ap.add_argument("--out", required=True, help="the Resources folder to fill")
    ap.add_argument("--jobs", type=int, default=0,
                    help="worker processes (default: the cores this process may run on, "
                         "capped by KALOA_JOBS when set)")
    ap.add_argument("--only", action="append", default=[],
                    help="glob on output names (repeatable)")
    ap.add_argument("--generator", action="append", default=[],
                    help="load only this generator module (repeatable; helpers are always loaded)")
    ap.add_argument("--only-trimmable", action="store_true",
                    help="only the pictures the trim step applies to")
    ap.add_argument("--list", action="store_true", help="print job outputs and exit")
    ap.add_argument("--no-trim", action="store_true",
                    help="keep the transparent margins of pictures (to compare with the cut ones)")
    ap.add_argument("--force", action="store_true", help="ignore stamps")
    ap.add_argument("-q", "--quiet", action="store_true")
    a = ap.parse_args(argv)

    if a.jobs <= 0:
        a.jobs = default_jobs()
    src = os.path.abspath(a.src)
    out = os.path.abspath(a.out)
    gen_dir = os.path.join(HERE, "generators")
    ffmpeg = shutil.which("ffmpeg") or "ffmpeg"
    ctx = Context(src, out, ffmpeg)
    os.makedirs(os.path.join(out, ".stamps"), exist_ok=True)

    # The drawing helpers and the driver itself shape every output.
    shared = []
    for root in (os.path.join(HERE, "draw"),):
        if os.path.isdir(root):
            for fn in sorted(os.listdir(root)):
                if fn.endswith(".py"):
                    with open(os.path.join(root, fn), "rb") as f:
                        shared.append(fn.encode() + f.read())

    t0 = time.time()
    try:
        mods = load_generators(gen_dir)
        if a.generator:
            unknown = set(a.generator) - {m[0] for m in mods}
            if unknown:
                raise BuildError("no generator module %s" % ", ".join(sorted(unknown)))
            mods = [m for m in mods if m[0] in a.generator or not hasattr(m[2], "jobs")]
    except BuildError as e:
        print("assetgen: %s" % e, file=sys.stderr)
        return 1
    # Modules without jobs() are helpers the generators import: they shape every output.
    for name, path, mod in mods:
        if not hasattr(mod, "jobs"):
            with open(path, "rb") as f:
                shared.append(name.encode() + f.read())
    folders = set(search_folders()) | set(EXTRA_OUTPUT_FOLDERS)
    all_jobs = []
    seen = {}
    for name, path, mod in mods:
        if not hasattr(mod, "jobs"):
            continue
        with open(path, "rb") as f:
            text = f.read()
        try:
            js = mod.jobs(ctx)
        except Exception as e:
            traceback.print_exc()
            print("assetgen: %s.jobs() failed: %s" % (name, e), file=sys.stderr)
            return 1
        for j in js:
            if os.path.dirname(j.output) not in folders:
                print("assetgen: %s (generator %s) is not in a search folder of the game "
                      "(tools/assetgen/search_paths.txt)" % (j.output, name), file=sys.stderr)
                return 1
            if j.output in seen:
                print("assetgen: output %s is made by both %s and %s"
                      % (j.output, seen[j.output], name), file=sys.stderr)
                return 1
            seen[j.output] = name
            j.module, j.module_file, j.module_text = name, path, text
            all_jobs.append(j)

    if a.only:
        all_jobs = [j for j in all_jobs
                    if any(fnmatch.fnmatch(j.output, p) or fnmatch.fnmatch(os.path.basename(j.output), p)
                           for p in a.only)]
    if a.only_trimmable:
        all_jobs = [j for j in all_jobs if trim.applies_to(j.output)]
    if a.list:
        for j in all_jobs:
            print(j.output)
        return 0

    # Only the pictures the trim step finishes depend on it (and on whether it cuts).
    with open(trim.__file__, "rb") as f:
        trim_text = f.read() + (b"\0uncut" if a.no_trim else b"\0cut")
    cache = {}
    todo = []
    for j in all_jobs:
        try:
            key = job_key(j, j.module_text, cache, shared, trim_text if trim.applies_to(j.output) else None)
        except BuildError as e:
            print("assetgen: job %s (%s): %s" % (j.output, j.module, e), file=sys.stderr)
            return 1
        sp = stamp_path(out, j.output)
        if not a.force and os.path.exists(os.path.join(out, j.output)) and os.path.exists(sp):
            with open(sp) as f:
                if f.read().strip() == key:
                    continue
        todo.append((j, key))

    failed = []
    if todo:
        args = [(gen_dir, src, out, ffmpeg, j.module, j.output, not a.no_trim) for j, _ in todo]
        keys = {j.output: (key, j.module) for j, key in todo}
        workers = max(1, min(a.jobs, len(todo)))
        # Slow jobs first keeps the pool busy to the end.
        order = sorted(range(len(args)), key=lambda i: -getattr(todo[i][0], "cost", 1))
        with cf.ProcessPoolExecutor(max_workers=workers) as pool:
            futs = {pool.submit(_run_job, args[i]): args[i][5] for i in order}
            for fut in cf.as_completed(futs):
                output = futs[fut]
                try:
                    fut.result()
                except Exception as e:
                    failed.append(output)
                    print("assetgen: FAILED %s (generator %s): %s"
                          % (output, keys[output][1], e), file=sys.stderr)
                    continue
                sp = stamp_path(out, output)
                with open(sp + ".tmp", "w") as f:
                    f.write(keys[output][0] + "\n")
                os.replace(sp + ".tmp", sp)
                if not a.quiet:
                    print("assetgen: built %s" % output)
    shutil.rmtree(os.path.join(out, ".tmp"), ignore_errors=True)
    if not a.quiet:
        print("assetgen: %d jobs, %d rebuilt, %d failed, %.1f s"
              % (len(all_jobs), len(todo), len(failed), time.time() - t0))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
