"""O2VRAX from Python: levels opened once, views rendered to NumPy arrays.

    import o2vrax
    scene = o2vrax.open("build/release/demo")
    frame = scene.render(scene.start)          # uint8 (400, 640), palette indices
    rgb = scene.render_rgb(scene.start)        # uint8 (400, 640, 3)
    depth = scene.depth(scene.start)           # float32 (400, 640), inf where nothing was drawn
    labels = scene.labels(scene.start)         # int32 (400, 640), see label_kind / label_record

A view is an o2vrax.View or a plain tuple (x, y, z, heading, shift). See docs/python.md.
"""

import numpy as _np

from ._o2vrax import (
    HEIGHT,
    LABEL_BACK_CEILING,
    LABEL_BACK_FLOOR,
    LABEL_FRONT_CEILING,
    LABEL_FRONT_FLOOR,
    LABEL_KIND_SHIFT,
    LABEL_NOTHING,
    LABEL_WALL,
    LABEL_WEAPON,
    WIDTH,
    Error,
    Scene,
    View,
)
from . import _o2vrax

__all__ = [
    "open", "Scene", "View", "Error", "Walk", "read_walk", "write_walk", "label_kind", "label_record",
    "WIDTH", "HEIGHT", "LABEL_NOTHING", "LABEL_WEAPON", "LABEL_WALL", "LABEL_FRONT_FLOOR",
    "LABEL_FRONT_CEILING", "LABEL_BACK_FLOOR", "LABEL_BACK_CEILING",
]


def open(path, map=None):  # noqa: A001 - the module's entry point, as in o2vrax.open
    """Opens a level once and returns its Scene.

    `path` is a level directory (its level1.bsp), a level file inside its directory, or a WAD
    file; with `map` (such as "E1M1" or "MAP01") or for a WAD, that map (the first one without
    `map`) is imported into a temporary directory first. Raises FileNotFoundError for a path that
    is not there and o2vrax.Error with the tools' message for anything else that is wrong.
    """
    return Scene(str(path), "" if map is None else str(map))


class Walk(tuple):
    """A walk file's contents: (rate, level, views)."""

    __slots__ = ()

    def __new__(cls, rate, level, views):
        return super().__new__(cls, (rate, level, views))

    rate = property(lambda self: self[0], doc="passes a second it was recorded at; 0 for unpaced")
    level = property(lambda self: self[1], doc="the level file's name it was recorded on")
    views = property(lambda self: self[2], doc="the passes, as a list of View")


def read_walk(path):
    """Reads a walk file; raises o2vrax.Error naming the file and line of anything malformed."""
    return Walk(*_o2vrax.read_walk(str(path)))


def write_walk(path, views, rate=60, level="level1.bsp"):
    """Writes `views` (View or tuples) as a walk file, atomically: it appears whole or not at all."""
    _o2vrax.write_walk(str(path), views, rate, level)


def label_kind(labels):
    """The kind of each label: LABEL_WALL, LABEL_FRONT_FLOOR, ... (-1 nothing, -2 the weapon)."""
    labels = _np.asarray(labels)
    return _np.where(labels < 0, labels, labels >> LABEL_KIND_SHIFT)


def label_record(labels):
    """The record index of each label, -1 where no record is drawn (nothing, the weapon)."""
    labels = _np.asarray(labels)
    return _np.where(labels < 0, -1, labels & ((1 << LABEL_KIND_SHIFT) - 1))
