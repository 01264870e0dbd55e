"""o2vrax.dask on a LocalCluster of four worker processes on loopback: the frames and files of
the cluster equal those rendered here, one at a time."""

import os

import distributed
import numpy as np
import pytest

import o2vrax
import o2vrax.dask
from conftest import DEMO

VIEWS = [(300 + 13 * i, 64 + 7 * i, 40 + i % 20, (i * 37) % 256, i % 9 - 4) for i in range(60)]


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as c:
        yield c


def test_cluster_frames_equal_serial_ones_in_the_order_of_the_views(client, demo):
    frames = o2vrax.dask.render_views(client, DEMO, VIEWS, chunk_size=7)
    assert frames.shape == (len(VIEWS), 400, 640) and frames.dtype == np.uint8
    assert np.array_equal(frames, demo.render_many(VIEWS))
    # The workers shared the chunks, each opening the level once for all the chunks it took.
    opened = client.run(lambda: sorted(o2vrax.dask._scenes))
    assert len(opened) == 4 and all(keys in ([], [(DEMO, "")]) for keys in opened.values())
    assert sum(1 for keys in opened.values() if keys) >= 2


def test_cluster_files_are_named_by_view_number(client, demo, tmp_path):
    pattern = [str(tmp_path / "f-%03d.png"), str(tmp_path / "f-%03d.raw")]
    assert o2vrax.dask.render_views(client, DEMO, VIEWS, out=pattern) == len(VIEWS)
    assert sorted(os.listdir(tmp_path)) == sorted(f"f-{i:03d}.{ext}" for i in range(len(VIEWS)) for ext in ("png", "raw"))
    for i, view in enumerate(VIEWS):
        assert np.array_equal(np.fromfile(tmp_path / f"f-{i:03d}.raw", np.uint8).reshape(400, 640), demo.render(view))
    # The PNG files are the render tool's own.
    demo.write_views(VIEWS[:3], png=str(tmp_path / "here-%03d.png"))
    for i in range(3):
        assert (tmp_path / f"here-{i:03d}.png").read_bytes() == (tmp_path / f"f-{i:03d}.png").read_bytes()


def test_cluster_errors_reach_the_caller(client, tmp_path):
    with pytest.raises(FileNotFoundError):
        o2vrax.dask.render_views(client, str(tmp_path / "nowhere"), VIEWS[:4])
    with pytest.raises(ValueError, match="png or .raw"):
        o2vrax.dask.render_views(client, DEMO, VIEWS[:4], out=str(tmp_path / "f-%d.jpg"))
    assert o2vrax.dask.render_views(client, DEMO, []).shape == (0, 400, 640)
