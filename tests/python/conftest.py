"""Shared fixtures: the demo, the render tool, hand-made levels in temporary directories."""

import os
import shutil
import subprocess

import numpy as np
import pytest

import o2vrax

DEMO = os.environ["O2VRAX_DEMO_DIR"]
RENDER_TOOL = os.environ["O2VRAX_RENDER_TOOL"]
IMPORT_TOOL = os.environ["O2VRAX_IMPORT_TOOL"]
FREEDOOM = os.environ["O2VRAX_FREEDOOM_DIR"]


def tool_frames(directory, views, *args):
    """The frames o2vrax-render --raw draws for each view alone, as one array."""
    frames = []
    for i, v in enumerate(views):
        raw = os.path.join(directory, f"tool-{i}.raw")
        subprocess.run([RENDER_TOOL, "--view", ",".join(map(str, v)), "--raw", raw, *args], cwd=directory,
                       check=True, capture_output=True)
        frames.append(np.fromfile(raw, np.uint8).reshape(400, 640))
        os.remove(raw)
    return np.stack(frames)


def write_level(directory, records, start=(0, 0, 48, 0)):
    """A level directory: the demo's assets and level1.bsp with the given records of 17 fields
    (X1 Y1 X2 Y2 FrontFloor BackFloor BackCeiling FrontCeiling WallTex FrontFloorTex FrontCeilTex
    BackFloorTex BackCeilTex TexX TexY BackChild FrontChild)."""
    os.makedirs(directory, exist_ok=True)
    for name in os.listdir(DEMO):
        if not name.endswith(".bsp"):
            shutil.copy(os.path.join(DEMO, name), directory)
    lines = [" ".join(map(str, (len(records), *start)))] + [" ".join(map(str, r)) for r in records]
    with open(os.path.join(directory, "level1.bsp"), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    return str(directory)


@pytest.fixture(scope="session")
def demo():
    return o2vrax.open(DEMO)


@pytest.fixture(scope="session")
def freedoom_dir(tmp_path_factory):
    """E1M1 of freedoom1.wad imported by o2vrax-import."""
    wad = os.path.join(FREEDOOM, "freedoom1.wad")
    assert os.path.exists(wad), f"{wad} is missing: scripts/fetch-freedoom.sh fetches it"
    out = tmp_path_factory.mktemp("e1m1") / "level"
    subprocess.run([IMPORT_TOOL, wad, "E1M1", "-o", str(out)], check=True, capture_output=True)
    return str(out)
