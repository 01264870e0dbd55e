"""Views of a level rendered on a Dask cluster.

    from dask.distributed import Client
    import o2vrax.dask
    client = Client("tcp://scheduler:8786")      # or Client(LocalCluster(n_workers=4))
    frames = o2vrax.dask.render_views(client, "/data/levels/e1m1", views)
    o2vrax.dask.render_views(client, "/data/levels/e1m1", views, out="/data/frames/%06d.png")

Each worker process opens the level once, the first time a chunk of it reaches the worker, and
keeps it for later chunks and calls. The level's path must name the same level directory on
every worker (a shared file system, or the same copy on each machine); so must `out`.
"""

import os as _os
import threading as _threading

import numpy as _np

import o2vrax as _o2vrax

__all__ = ["render_views"]

# The scenes this worker process has opened, by (path, map).
_scenes = {}
_scenes_lock = _threading.Lock()


def _scene(level, map_name):
    key = (level, map_name)
    with _scenes_lock:
        scene = _scenes.get(key)
        if scene is None:
            scene = _scenes[key] = _o2vrax.open(level, map_name)
        return scene


def _render_chunk(level, map_name, first, views):
    """Runs on a worker: the frames of views first, first + 1, ... as one array."""
    return first, _scene(level, map_name).render_many(views)


def _write_chunk(level, map_name, first, views, png, raw, png_level):
    """Runs on a worker: the files of views first, first + 1, ...; returns how many."""
    numbers = list(range(first, first + len(views)))
    _scene(level, map_name).write_views(views, png=png, raw=raw, numbers=numbers, png_level=png_level)
    return len(views)


def _patterns(out):
    """The PNG and raw patterns of `out`: one pattern with a %d, chosen by its ending."""
    if isinstance(out, (tuple, list)):
        found = [_patterns(o) for o in out]
        return next((p for p, _ in found if p), ""), next((r for _, r in found if r), "")
    out = _os.fspath(out)
    if out.lower().endswith(".png"):
        return out, ""
    if out.lower().endswith(".raw"):
        return "", out
    raise ValueError("out: expected a file name pattern ending in .png or .raw, such as frames/%06d.png: " + out)


def render_views(client, level, views, out=None, chunk_size=None, map=None, png_level=6):
    """Renders `views` (View or (x, y, z, heading, shift) tuples) of the level at `level` on the
    workers of the Dask `client`.

    Without `out`, returns the frames as one uint8 array (len(views), 400, 640) in the order of
    the views, each equal to scene.render(view). With `out`, a file name pattern with one %d
    (such as "frames/%06d.png", or ".raw" for the palette indices; a list of both makes both),
    each worker writes the files of its views, named by their place in `views`, and the call
    returns the number of views written. `chunk_size` views go to a task (by default enough
    for about four tasks a worker thread); `map` and `png_level` are those of o2vrax.open and
    o2vrax-render's --png-level.
    """
    views = [tuple(v) for v in views]
    level = _os.fspath(level)
    map_name = "" if map is None else str(map)
    if chunk_size is None:
        threads = sum(client.nthreads().values()) or 1
        chunk_size = max(1, -(-len(views) // (4 * threads)))
    if chunk_size < 1:
        raise ValueError("chunk_size: expected 1 or more")
    firsts = list(range(0, len(views), chunk_size))
    chunks = [views[f:f + chunk_size] for f in firsts]
    if out is not None:
        png, raw = _patterns(out)
        futures = client.map(_write_chunk, [level] * len(chunks), [map_name] * len(chunks), firsts, chunks,
                             [png] * len(chunks), [raw] * len(chunks), [png_level] * len(chunks), pure=False)
        return sum(client.gather(futures))

    frames = _np.empty((len(views), _o2vrax.HEIGHT, _o2vrax.WIDTH), _np.uint8)
    futures = client.map(_render_chunk, [level] * len(chunks), [map_name] * len(chunks), firsts, chunks, pure=False)
    # Each chunk goes into its place as it arrives, so the client holds the frames once.
    from distributed import as_completed

    for future in as_completed(futures):
        first, chunk = future.result()
        frames[first:first + len(chunk)] = chunk
        future.release()
    return frames
