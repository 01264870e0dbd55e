"""Views per second of o2vrax.dask.render_views on LocalClusters of 1 and of N worker processes
against scene.render_many in this process, for the same views of a level, with the frames
returned as arrays and written as files; checks that every result equals the serial frames.

    PYTHONPATH=build/release/python /usr/bin/python3 python/benchmarks/dask_bench.py LEVEL_DIR \
        [--views 2000] [--workers 4] [--out DIR]
"""

import argparse
import glob
import os
import random
import sys
import tempfile
import time

import numpy as np

import o2vrax
import o2vrax.dask


def views_of(scene, count, seed=1):
    """Views at random open places of the level, the eye 41 above the floor."""
    rng = random.Random(seed)
    start, views = scene.start, []
    for _ in range(1000 * count):
        if len(views) == count:
            break
        x, y = start.x + rng.randint(-4000, 4000), start.y + rng.randint(-4000, 4000)
        space = scene.space_at(x, y)
        if space is not None and space[1] - space[0] > 60:
            views.append((x, y, space[0] + 41, rng.randint(0, 255), 0))
    if len(views) < count:
        sys.exit("fewer open places than views near the start")
    return views


def timed(f):
    t = time.perf_counter()
    result = f()
    return time.perf_counter() - t, result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("level")
    parser.add_argument("--views", type=int, default=2000)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--out", default=None, help="where the files go (default: a temporary directory)")
    args = parser.parse_args()

    from distributed import Client, LocalCluster

    level = os.path.abspath(args.level)
    scene = o2vrax.open(level)
    views = views_of(scene, args.views)
    serial_s, serial = timed(lambda: scene.render_many(views))
    print(f"{len(views)} views of {level}")
    print(f"serial render_many, 1 thread: {serial_s:.2f} s, {len(views) / serial_s:.0f} views/s")
    out_root = args.out or tempfile.mkdtemp(prefix="o2vrax-dask-bench-")
    os.makedirs(out_root, exist_ok=True)
    rates = {}
    for workers in sorted({1, args.workers}):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                          dashboard_address=None) as cluster, Client(cluster) as client:
            o2vrax.dask.render_views(client, level, views[: 4 * workers])  # every worker opens the level
            seconds, frames = timed(lambda: o2vrax.dask.render_views(client, level, views))
            same = frames.shape == serial.shape and bool((frames == serial).all())
            del frames
            pattern = os.path.join(out_root, f"w{workers}-%06d.raw")
            file_s, written = timed(lambda: o2vrax.dask.render_views(client, level, views, out=pattern))
            files = sorted(glob.glob(os.path.join(out_root, f"w{workers}-*.raw")))
            same_files = written == len(views) and all(
                np.fromfile(f, np.uint8).reshape(400, 640).tobytes() == serial[i].tobytes() for i, f in enumerate(files))
        rates[workers] = (len(views) / seconds, len(views) / file_s)
        print(f"dask, {workers} worker(s): arrays {seconds:.2f} s, {rates[workers][0]:.0f} views/s, "
              f"equal to serial: {same}; raw files {file_s:.2f} s, {rates[workers][1]:.0f} views/s, "
              f"equal to serial: {same_files}")
    if args.workers != 1:
        print(f"{args.workers} workers against 1: arrays {rates[args.workers][0] / rates[1][0]:.2f}x, "
              f"files {rates[args.workers][1] / rates[1][1]:.2f}x")


if __name__ == "__main__":
    main()
