"""The o2vrax module: frames as the render tool draws them, depth and labels of a level made
here, many views at once, motion steps, walk files and the errors of bad input."""

import os

import numpy as np
import pytest

import o2vrax
from conftest import DEMO, FREEDOOM, tool_frames, write_level

DEMO_VIEWS = [(300, 64, 48, 6, 0), (320, 90, 40, 40, -20), (500, 300, 60, 100, 15), (-2000, 0, 48, 0, 0)]


def test_frames_equal_the_render_tools_for_the_demo(demo, tmp_path):
    views = [tuple(demo.start)] + DEMO_VIEWS
    expected = tool_frames(DEMO, views)
    for view, frame in zip(views, expected):
        got = demo.render(view)
        assert got.dtype == np.uint8 and got.shape == (400, 640)
        assert np.array_equal(got, frame), view


def test_frames_equal_the_render_tools_for_an_imported_map(freedoom_dir):
    direct = o2vrax.open(os.path.join(FREEDOOM, "freedoom1.wad"), map="e1m1")
    imported = o2vrax.open(freedoom_dir)
    start = imported.start
    views = [tuple(start)] + [(start.x, start.y, start.z, h, s) for h, s in ((32, 0), (64, 10), (100, -30))]
    expected = tool_frames(freedoom_dir, views)
    for view, frame in zip(views, expected):
        assert np.array_equal(imported.render(view), frame), view
        assert np.array_equal(direct.render(view), frame), view
    assert direct.start == start and direct.record_count == imported.record_count


def test_palette_and_rgb_are_the_frames_colours(demo):
    palette = demo.palette
    assert palette.shape == (256, 3) and palette.dtype == np.uint8
    with open(os.path.join(DEMO, "TEXTURES.PAL"), "rb") as f:
        six_bit = np.frombuffer(f.read(), np.uint8).reshape(256, 3)
    assert np.array_equal(palette, six_bit * 4)
    view = DEMO_VIEWS[0]
    assert np.array_equal(demo.render_rgb(view), palette[demo.render(view)])


# A wall straight ahead: record 0 from (-1000, 500) to (1000, 500), its front facing the viewer
# at the origin; floor 0, ceiling 128, eye 48. Seen from the origin facing +y it fills every
# column at depth 500: its top edge 80 above the eye is 80 * 320 / 500 = 51.2 rows above the
# horizon (row 200), so rows 149 .. 230 are wall, the ceiling is above and the floor below.
WALL = [(-1000, 500, 1000, 500, 0, 0, 0, 128, 0, 0, 1, 0, 0, 0, 0, 0, 0)]
FRONT_FLOOR = o2vrax.LABEL_FRONT_FLOOR << o2vrax.LABEL_KIND_SHIFT
FRONT_CEILING = o2vrax.LABEL_FRONT_CEILING << o2vrax.LABEL_KIND_SHIFT


@pytest.fixture(scope="module")
def wall(tmp_path_factory):
    return o2vrax.open(write_level(tmp_path_factory.mktemp("wall"), WALL))


@pytest.mark.parametrize("view, row, column, depth, label", [
    ((0, 0, 48, 0, 0), 200, 320, 500.0, 0),                           # the wall at the centre
    ((0, 0, 48, 0, 0), 149, 0, 500.0, 0),                             # its top row, left edge
    ((0, 0, 48, 0, 0), 230, 639, 500.0, 0),                           # its bottom row, right edge
    ((0, 0, 48, 0, 0), 148, 320, 320 * 80 / 52, FRONT_CEILING),       # the ceiling just above
    ((0, 0, 48, 0, 0), 100, 10, 320 * 80 / 100, FRONT_CEILING),       # 80 above the eye, 100 rows up
    ((0, 0, 48, 0, 0), 300, 100, 320 * 48 / 100, FRONT_FLOOR),        # 48 below the eye, 100 rows down
    ((0, 0, 48, 0, 0), 231, 200, 320 * 48 / 31, FRONT_FLOOR),         # the floor just below the wall
    ((0, 100, 48, 0, 0), 200, 320, 400.0, 0),                         # 100 nearer
    ((0, 0, 48, 0, 20), 300, 100, 320 * 48 / 80, FRONT_FLOOR),        # the horizon shifted 20 down
    ((0, 0, 100, 0, 0), 300, 100, 320 * 100 / 100, FRONT_FLOOR),      # a higher eye
])
def test_depth_and_labels_of_a_wall_ahead(wall, view, row, column, depth, label):
    d, l = wall.depth(view), wall.labels(view)
    assert d.dtype == np.float32 and d.shape == (400, 640)
    assert l.dtype == np.int32 and l.shape == (400, 640)
    assert d[row, column] == np.float32(depth)
    assert l[row, column] == label
    assert o2vrax.label_record(l)[row, column] == 0


def test_the_wall_rows_are_those_the_frame_draws_them_in(wall):
    labels = wall.labels((0, 0, 48, 0, 0))
    kinds = o2vrax.label_kind(labels)
    column = kinds[:, 10]
    assert (column[:149] == o2vrax.LABEL_FRONT_CEILING).all()
    assert (column[149:231] == o2vrax.LABEL_WALL).all()
    assert (column[231:] == o2vrax.LABEL_FRONT_FLOOR).all()


def test_nothing_drawn_is_minus_one_and_infinity_and_the_weapon_is_marked(wall):
    away = (0, 0, 48, 64, 0)  # facing -y: the wall is behind
    labels, depth, frame = wall.labels(away), wall.depth(away), wall.render(away)
    weapon = labels == o2vrax.LABEL_WEAPON
    assert weapon.any() and not weapon[:340].any() and not weapon[:, :281].any() and not weapon[:, 360:].any()
    assert (labels[~weapon] == o2vrax.LABEL_NOTHING).all()
    assert np.isinf(depth[~weapon]).all() and (depth[weapon] == 0).all()
    assert (frame[~weapon] == 0).all()  # a frame starts from zeros
    assert o2vrax.label_record(labels)[weapon].max() == -1


def test_render_many_equals_single_renders(demo):
    views = [(300 + 37 * i, 64 + 11 * i, 48 + i % 7, (i * 29) % 256, (i % 5) * 7 - 14) for i in range(24)]
    frames = demo.render_many(views, threads=4)
    assert frames.shape == (24, 400, 640) and frames.dtype == np.uint8
    again, depth, labels = demo.render_many(views, threads=3, depth=True, labels=True)
    only_depth = demo.render_many(views, threads=2, depth=True)
    assert only_depth[2] is None
    for i, v in enumerate(views):
        assert np.array_equal(frames[i], demo.render(v)), v
        assert np.array_equal(again[i], frames[i])
        assert np.array_equal(depth[i], demo.depth(v))
        assert np.array_equal(labels[i], demo.labels(v))
        assert np.array_equal(only_depth[1][i], depth[i])
    as_array = demo.render_many(np.array(views[:5]), threads=2)
    assert np.array_equal(as_array, frames[:5])
    out = np.ones((5, 400, 640), np.uint8)
    assert demo.render_many(views[:5], threads=2, out=out) is not None
    assert np.array_equal(out, frames[:5])
    with pytest.raises(ValueError, match="out"):
        demo.render_many(views[:5], out=np.zeros((4, 400, 640), np.uint8))
    assert demo.render_many([], threads=4).shape == (0, 400, 640)


def test_views_are_values_and_tuples():
    v = o2vrax.View(1, 2, 3, 260, -4)
    assert (v.x, v.y, v.z, v.heading, v.shift) == (1, 2, 3, 4, -4)  # the heading keeps its low 8 bits
    assert v == (1, 2, 3, 4, -4) and tuple(v) == (1, 2, 3, 4, -4)
    assert str(v) == "1,2,3,4,-4" and o2vrax.View.parse("1,2,3,4,-4") == v
    assert eval(repr(v), {"View": o2vrax.View}) == v
    import pickle
    assert pickle.loads(pickle.dumps(v)) == v


# The walk-mode stair: a strip 512 wide cut into four bands 128 deep stacked northwards, floors
# 0, 16, 32, 48 and ceilings 128 above them; each cut is an opening facing south (or a solid
# wall), the tree descending from cut to cut with each band's walls hanging off the cut south of it.
def band_level(bands, solid_after=None):
    def record(x1, y1, x2, y2, floor, ceiling):
        return [x1, y1, x2, y2, floor, floor, floor, ceiling, 0, 0, 1, 0, 0, 0, 0, 0, 0]

    segs = []

    def walls(floor, ceiling, south, first, last):
        north = south + 128
        start = len(segs)
        segs.append(record(0, south, 0, north, floor, ceiling))
        segs.append(record(512, north, 512, south, floor, ceiling))
        if first:
            segs.append(record(512, south, 0, south, floor, ceiling))
        if last:
            segs.append(record(0, north, 512, north, floor, ceiling))
        for i in range(start, len(segs) - 1):
            segs[i][16] = i + 1

    cut = 0
    for i, (floor, ceiling) in enumerate(bands[:-1]):
        y = (i + 1) * 128
        s = record(0, y, 512, y, floor, ceiling)
        if i != solid_after:
            s[5], s[6] = bands[i + 1]
        if i > 0:
            segs[cut][15] = len(segs)
        cut = len(segs)
        segs.append(s)
        segs[cut][16] = len(segs)
        walls(floor, ceiling, y - 128, i == 0, False)
    segs[cut][15] = len(segs)
    walls(*bands[-1], (len(bands) - 1) * 128, False, True)
    return segs


STAIR = [(16 * i, 16 * i + 128) for i in range(4)]


@pytest.fixture(scope="module")
def stair(tmp_path_factory):
    return o2vrax.open(write_level(tmp_path_factory.mktemp("stair"), band_level(STAIR), start=(256, 64, 48, 0)))


def test_walk_steps_climb_the_stair_and_stop_at_the_wall(stair):
    start = stair.start
    assert tuple(start) == (256, 64, 48, 0, 0)
    v = stair.step(start, forward=128)  # into the second band, floor 16
    assert (v.y, v.z) == (192, 16 + 48)
    top = stair.step(v, forward=10000)  # up to the top, stopped by the north wall
    assert top.z == 48 + 48 and top.y <= 4 * 128 - 16
    down = stair.step(top, forward=-10000)  # and down again any height
    assert down.z == 48 and down.y >= 16
    assert stair.space_at(256, 192) == (16, 144) and stair.space_at(-100, 64) is None


def test_fly_steps_move_freely_strafe_right_and_turn(stair):
    assert tuple(stair.step((256, 64, 48, 0, 0), forward=1000, walk=False)) == (256, 1064, 48, 0, 0)
    assert tuple(stair.step((256, 64, 48, 32, 0), strafe=10, walk=False)) == (256, 54, 48, 32, 0)
    assert stair.step((256, 64, 48, 254, 0), turn=1.4).heading == 255
    assert stair.step((256, 64, 48, 255, 0), turn=1.6).heading == 1
    assert stair.step((256, 64, 48, 1, 0), turn=-3).heading == 254
    # The step moves along the heading it starts with, then turns.
    assert tuple(stair.step((256, 64, 48, 0, 0), forward=10, turn=32, walk=False)) == (256, 74, 48, 32, 0)


def test_a_solid_wall_stops_a_walk(tmp_path):
    scene = o2vrax.open(write_level(tmp_path, band_level(STAIR, solid_after=0), start=(256, 64, 48, 0)))
    v = scene.step(scene.start, forward=1000)
    assert v.y <= 128 - 16 and v.z == 48
    assert scene.step(scene.start, forward=1000, walk=False).y == 1064


def test_map_image_shows_the_level(demo):
    image = demo.map_image()
    assert image.dtype == np.uint8 and image.ndim == 3 and image.shape[2] == 3
    assert max(image.shape[:2]) == 1024 and image.any()
    moved = demo.map_image(DEMO_VIEWS[2])
    assert moved.shape == image.shape and not np.array_equal(moved, image)  # the arrow moved


def test_walk_files_round_trip_and_play_as_the_tool_plays_them(demo, tmp_path):
    path = tmp_path / "walk.txt"
    o2vrax.write_walk(path, DEMO_VIEWS, rate=30, level="level1.bsp")
    walk = o2vrax.read_walk(path)
    assert walk.rate == 30 and walk.level == "level1.bsp" and walk.views == DEMO_VIEWS
    assert path.read_text().splitlines()[:2] == ["o2vrax-walk 1 rate=30 level=level1.bsp", "300,64,48,6,0"]


def test_write_views_names_files_as_the_batch_does(demo, tmp_path):
    demo.write_views(DEMO_VIEWS[:2], raw=str(tmp_path / "f-%d.raw"), png=str(tmp_path / "f-%d.png"), numbers=[7, 3])
    assert np.array_equal(np.fromfile(tmp_path / "f-7.raw", np.uint8).reshape(400, 640), demo.render(DEMO_VIEWS[0]))
    assert np.array_equal(np.fromfile(tmp_path / "f-3.raw", np.uint8).reshape(400, 640), demo.render(DEMO_VIEWS[1]))
    assert (tmp_path / "f-3.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize("call, error, message", [
    (lambda: o2vrax.open("/nonexistent/level"), FileNotFoundError, "/nonexistent/level"),
    (lambda: o2vrax.open(os.path.join(DEMO, "missing.bsp")), FileNotFoundError, "missing.bsp"),
    (lambda: o2vrax.open(os.path.join(FREEDOOM, "freedoom1.wad"), map="E9M9"), o2vrax.Error, "E9M9"),
    (lambda: o2vrax.open(os.path.join(DEMO, "TEXTURES.PAL"), map="E1M1"), o2vrax.Error, "TEXTURES.PAL"),
])
def test_bad_levels_raise_with_the_tools_message(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_a_directory_without_its_level_raises_naming_the_file(tmp_path):
    with pytest.raises(o2vrax.Error, match=r": no level in this directory: looked for level1\.bsp$"):
        o2vrax.open(tmp_path)
    bad = write_level(tmp_path / "bad", WALL)
    with open(os.path.join(bad, "level1.bsp"), "w") as f:
        f.write("1 0 0 48 0\r\n1 2 3\r\n")
    with pytest.raises(o2vrax.Error, match=r"bad/level1\.bsp"):
        o2vrax.open(bad)


@pytest.mark.parametrize("view, error", [
    ((1, 2, 3, 4), TypeError), ((1, 2, 3, 4, 5, 6), TypeError), ("1,2,3,4,5", TypeError),
    ((1, 2, 3.5, 4, 5), TypeError), ((2 ** 31, 0, 0, 0, 0), ValueError), ((0, 0, -2 ** 31 - 1, 0, 0), ValueError),
    (None, TypeError),
])
def test_bad_views_raise(demo, view, error):
    with pytest.raises(error):
        demo.render(view)
    with pytest.raises(error):
        demo.render_many([DEMO_VIEWS[0], view])


def test_other_bad_input_raises(demo, tmp_path):
    with pytest.raises(ValueError, match="threads"):
        demo.render_many(DEMO_VIEWS, threads=0)
    with pytest.raises(ValueError, match=r"\(N, 5\)"):
        demo.render_many(np.zeros((3, 4), np.int32))
    with pytest.raises(ValueError, match="%d"):
        demo.write_views(DEMO_VIEWS, raw=str(tmp_path / "no-number.raw"))
    with pytest.raises(ValueError, match="png_level"):
        demo.write_views(DEMO_VIEWS, png=str(tmp_path / "f-%d.png"), png_level=13)
    with pytest.raises(o2vrax.Error, match="missing"):
        demo.write_views(DEMO_VIEWS, raw=str(tmp_path / "missing" / "f-%d.raw"))
    with pytest.raises(ValueError, match="rate"):
        o2vrax.write_walk(tmp_path / "w.txt", DEMO_VIEWS, rate=1001)
    bad = tmp_path / "bad.txt"
    bad.write_text("o2vrax-walk 1 rate=60 level=level1.bsp\n1,2,3,4,5\n1,2,x,4,5\n")
    with pytest.raises(o2vrax.Error, match=r"bad\.txt:3: "):
        o2vrax.read_walk(bad)
    with pytest.raises(o2vrax.Error, match="nothing"):
        o2vrax.read_walk(tmp_path / "nothing.txt")
