"""Frames per second of the Python module against the render tool's own benchmark, for the same
views of a level: scene.render one view at a time (the frame handed over with one copy), and
scene.render_many on 1 and on N threads, whose frames must equal the single renders.

    PYTHONPATH=build/release/python /usr/bin/python3 python/benchmarks/module_bench.py LEVEL_DIR \
        [--views 400] [--frames 4000] [--threads 8] [--render-tool build/release/o2vrax-render]
"""

import argparse
import os
import re
import statistics
import subprocess
import tempfile
import time

import numpy as np

import o2vrax
from dask_bench import views_of


def native_ms_per_frame(tool, level, views_file, frames):
    """The median ms per frame that o2vrax-render --bench prints for the views, round-robin."""
    out = subprocess.run([tool, "--bench", str(frames), "--views-file", views_file], cwd=level, check=True,
                         capture_output=True, text=True).stdout
    return float(re.search(r"ms per frame: median ([0-9.]+)", out).group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("level")
    parser.add_argument("--views", type=int, default=400)
    parser.add_argument("--frames", type=int, default=4000)
    parser.add_argument("--threads", type=int, default=8)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--render-tool", default=os.path.join(here, "..", "..", "build", "release", "o2vrax-render"))
    args = parser.parse_args()

    level = os.path.abspath(args.level)
    scene = o2vrax.open(level)
    views = views_of(scene, args.views)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("".join(",".join(map(str, v)) + "\n" for v in views))
    native = native_ms_per_frame(args.render_tool, level, f.name, args.frames)
    os.unlink(f.name)

    for v in views:  # warm caches as the native benchmark's first frames do
        scene.render(v)
    times = []
    for i in range(args.frames):
        v = views[i % len(views)]
        t = time.perf_counter()
        scene.render(v)
        times.append((time.perf_counter() - t) * 1e3)
    python = statistics.median(times)
    print(f"{len(views)} views of {level}, {args.frames} frames round-robin")
    print(f"native --bench: median {native:.4f} ms per frame, {1e3 / native:.0f} frames/s")
    print(f"scene.render:   median {python:.4f} ms per frame, {1e3 / python:.0f} frames/s, "
          f"{python / native:.2f}x native")

    # Into one buffer, touched once before the clock starts, so that the figures are those of
    # rendering rather than of the kernel handing out fresh pages.
    many = views * max(1, args.frames // len(views))
    out = np.ones((len(many), 400, 640), np.uint8)
    rates = {}
    for threads in sorted({1, args.threads}):
        t = time.perf_counter()
        scene.render_many(many, threads=threads, out=out)
        seconds = time.perf_counter() - t
        rates[threads] = len(many) / seconds
        same = all(np.array_equal(out[i], scene.render(many[i])) for i in range(0, len(many), 97))
        print(f"render_many, {threads} thread(s), into one buffer: {rates[threads]:.0f} frames/s, "
              f"equal to single renders: {same}")
        t = time.perf_counter()
        scene.render_many(many, threads=threads)
        print(f"render_many, {threads} thread(s), a new array: {len(many) / (time.perf_counter() - t):.0f} frames/s")
    if args.threads != 1:
        print(f"{args.threads} threads against 1, into one buffer: {rates[args.threads] / rates[1]:.2f}x")


if __name__ == "__main__":
    main()
