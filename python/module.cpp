// The Python module's native part, _o2vrax: scenes, views, frames and their layers as arrays,
// motion steps and walk files, over the headless library. o2vrax/__init__.py re-exports it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "batch.h"
#include "errors.h"
#include "frame_layers.h"
#include "headless_scene.h"
#include "map_png.h"
#include "view_text.h"
#include "walk_file.h"

namespace py = pybind11;

namespace {

// A view from a View, or from any sequence of five integers (x, y, z, heading, shift). The
// heading keeps its low 8 bits, as the tools' --view does; the others must fit 32 bits.
TViewer ToViewer(py::handle h) {
  if (py::isinstance<TViewer>(h)) return h.cast<TViewer>();
  // A str is a sequence to Python too, so it is ruled out by name; otherwise a string of five
  // characters would get as far as the item checks.
  if (!py::isinstance<py::sequence>(h) || py::isinstance<py::str>(h) || py::len(h) != 5)
    throw py::type_error("a view is a View or a sequence of five integers (x, y, z, heading, shift), not " +
                         std::string(py::str(py::repr(h))));
  const py::sequence s = py::reinterpret_borrow<py::sequence>(h);
  int64_t v[5];
  for (size_t i = 0; i < 5; ++i) {
    const py::object item = s[i];
    if (!py::isinstance<py::int_>(item) && !py::hasattr(item, "__index__"))
      throw py::type_error("view " + std::string(py::str(py::repr(h))) + ": expected integers");
    // PyNumber_Index takes whatever has __index__, numpy integers included, and refuses floats. It
    // returns a new reference, which the steal takes over; null means that a Python exception is
    // already set, and error_already_set carries it on.
    const py::int_ n = py::reinterpret_steal<py::int_>(PyNumber_Index(item.ptr()));
    if (!n) throw py::error_already_set();
    int overflow = 0;
    // Overflow is set when the number does not fit 64 bits. The heading has no narrower limit, as
    // it is masked below: -1 becomes 255 and 300 becomes 44.
    v[i] = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    const bool heading = i == 3;
    if (overflow || (!heading && (v[i] < INT32_MIN || v[i] > INT32_MAX)))
      throw py::value_error("view " + std::string(py::str(py::repr(h))) + ": " +
                            (heading ? "the heading" : "a coordinate") + " is out of the 32-bit range");
  }
  return {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
          static_cast<uint8_t>(static_cast<uint64_t>(v[3]) & 0xFF), static_cast<int32_t>(v[4])};
}

// Reads an (N, 5) array, or any iterable of views. Every view goes through ToViewer, so one bad
// view throws and no partial list is returned. A single View is not a list of views: iterating it
// yields integers, which ToViewer refuses.
std::vector<TViewer> ToViewers(py::handle views) {
  std::vector<TViewer> out;
  if (py::isinstance<py::array>(views)) {
    const py::array a = py::reinterpret_borrow<py::array>(views);
    if (a.ndim() != 2 || a.shape(1) != 5) throw py::value_error("an array of views has the shape (N, 5)");
    // tolist turns a row into a list of plain Python numbers, so the rows of a float array fail
    // ToViewer's integer check instead of being rounded. An array of shape (0, 5) gives an empty
    // list.
    for (py::ssize_t i = 0; i < a.shape(0); ++i) out.push_back(ToViewer(views[py::int_(i)].attr("tolist")()));
    return out;
  }
  for (const py::handle v : views) out.push_back(ToViewer(v));
  return out;
}

// The text is a constructor call with the fields in the order of the View arguments, so evaluating
// it gives an equal view.
std::string ViewRepr(const TViewer& v) {
  return "View(" + std::to_string(v.X) + ", " + std::to_string(v.Y) + ", " + std::to_string(v.EyeZ) + ", " +
         std::to_string(v.Heading) + ", " + std::to_string(v.HorizonShift) + ")";
}

// A new array in row, column order, with a leading axis of count views when stacked; otherwise
// count is not used. The elements are not cleared, so the renderer has to fill them.
template <class T>
py::array_t<T> Frames(size_t count, bool stacked) {
  if (stacked) return py::array_t<T>({static_cast<py::ssize_t>(count), py::ssize_t{kScreenHeight}, py::ssize_t{kScreenWidth}});
  return py::array_t<T>({py::ssize_t{kScreenHeight}, py::ssize_t{kScreenWidth}});
}

// A scene shared by Python threads: single renders take turns on one renderer, with the GIL
// released while they draw.
class TPyScene {
 public:
  TPyScene(const std::string& path, const std::string& map) {
    // Opening needs no Python objects, so other Python threads can run meanwhile. The GIL is taken
    // back when the constructor's body ends, also when Open throws.
    py::gil_scoped_release unlocked;
    Scene_ = THeadlessScene::Open(path, map);
  }

  // Gives the scene without taking RenderLock_; Render below is the one method that holds it.
  THeadlessScene& Scene() { return *Scene_; }

  void Render(const TViewer& v, const TViewOutput& out) {
    // The GIL must be released before the lock is waited for. Destruction runs in reverse, so the
    // lock is freed before the GIL is taken back. The other way round, one thread could hold the
    // lock while waiting for the GIL and another hold the GIL while waiting for the lock, and both
    // would hang.
    py::gil_scoped_release unlocked;
    const std::lock_guard<std::mutex> lock(RenderLock_);
    Scene_->Render(v, out);
  }

  // Callers check this before they allocate a label array or draw, so a level that is too large
  // costs nothing but the exception.
  void CheckLabels() const {
    if (Scene_->Scene().Level.Segs.size() > static_cast<size_t>(kMaxLabelledRecords))
      throw py::value_error("the level has more records than labels can number (" +
                            std::to_string(kMaxLabelledRecords) + ")");
  }

 private:
  std::unique_ptr<THeadlessScene> Scene_;
  std::mutex RenderLock_;
};

// One view; the frame, or instead its depth or its labels, from the same drawing pass.
enum class TLayer { Frame, Depth, Labels };

// TViewOutput takes the frame, depth and label pointers in that order, and null leaves a layer
// out. The view is converted and the array made while the GIL is held; TPyScene::Render then gets
// bare pointers into an array that this function keeps alive.
py::object Render(TPyScene& s, py::handle view, TLayer layer) {
  const TViewer v = ToViewer(view);
  switch (layer) {
    case TLayer::Depth: {
      auto d = Frames<float>(1, false);
      s.Render(v, {nullptr, d.mutable_data(), nullptr});
      return d;
    }
    case TLayer::Labels: {
      s.CheckLabels();
      auto l = Frames<int32_t>(1, false);
      s.Render(v, {nullptr, nullptr, l.mutable_data()});
      return l;
    }
    // Leaves the switch for the frame code below, which every other case returns before reaching.
    case TLayer::Frame: break;
  }
  auto f = Frames<uint8_t>(1, false);
  s.Render(v, {f.mutable_data(), nullptr, nullptr});
  return f;
}

// Scales each component into a byte: the largest 6-bit value, 63, becomes 252, not 255.
py::array_t<uint8_t> Palette(TPyScene& s) {
  py::array_t<uint8_t> p({256, 3});
  // The frame buffer's colours: the level's 6-bit palette times four.
  const std::array<uint8_t, kPaletteBytes>& six = s.Scene().Scene().Assets.Palette;
  for (size_t i = 0; i < kPaletteBytes; ++i) p.mutable_data()[i] = static_cast<uint8_t>(six[i] * 4);
  return p;
}

py::array_t<uint8_t> RenderRgb(TPyScene& s, py::handle view) {
  const TViewer v = ToViewer(view);
  std::vector<uint8_t> indices(kFramePixels);
  s.Render(v, {indices.data(), nullptr, nullptr});
  const py::array_t<uint8_t> palette = Palette(s);
  py::array_t<uint8_t> rgb({py::ssize_t{kScreenHeight}, py::ssize_t{kScreenWidth}, py::ssize_t{3}});
  uint8_t* dst = rgb.mutable_data();
  // Each pixel's index selects three palette bytes: index 5 copies bytes 15 to 17. The palette
  // array is contiguous, being made by Palette, so plain offsets work.
  for (size_t i = 0; i < kFramePixels; ++i) std::memcpy(dst + 3 * i, palette.data() + 3 * indices[i], 3);
  return rgb;
}

// The frames array that render_many fills: `out` when given, which must be a writable,
// C-contiguous uint8 array of shape (views, 400, 640), so that a caller can reuse one buffer.
py::array_t<uint8_t> FramesFor(size_t views, py::handle out) {
  if (out.is_none()) return Frames<uint8_t>(views, true);
  auto a = py::reinterpret_borrow<py::array>(out);
  // The isinstance test has to come first, since ndim and shape read the fields of a numpy array
  // and out may be any object. It also demands uint8 elements; converting another type would make
  // a copy, and the frames would not reach the caller's buffer.
  if (!py::isinstance<py::array_t<uint8_t>>(out) || a.ndim() != 3 || a.shape(0) != static_cast<py::ssize_t>(views) ||
      a.shape(1) != kScreenHeight || a.shape(2) != kScreenWidth || !(a.flags() & py::array::c_style) || !a.writeable())
    throw py::value_error("out: expected a writable C-contiguous uint8 array of shape (" + std::to_string(views) +
                          ", 400, 640)");
  // The same array with one more reference, not a copy, so render_many returns the caller's own
  // object.
  return py::reinterpret_borrow<py::array_t<uint8_t>>(out);
}

// Frames are drawn whether or not depth or labels are asked for. With neither, the result is the
// frames array alone; with either, it is (frames, depth, labels), with None for the layer left
// out.
py::object RenderMany(TPyScene& s, py::handle views, int threads, bool depth, bool labels, py::handle outFrames) {
  if (threads < 1) throw py::value_error("threads: expected 1 or more, not " + std::to_string(threads));
  const std::vector<TViewer> list = ToViewers(views);
  if (labels) s.CheckLabels();
  auto f = FramesFor(list.size(), outFrames);
  py::object d = py::none(), l = py::none();
  TViewOutput out{f.mutable_data(), nullptr, nullptr};
  if (depth) {
    auto a = Frames<float>(list.size(), true);
    out.Depth = a.mutable_data();
    // d shares the array with a, so the pointer in out stays valid after a goes out of scope.
    d = a;
  }
  if (labels) {
    auto a = Frames<int32_t>(list.size(), true);
    out.Labels = a.mutable_data();
    l = a;
  }
  {
    // The workers write through the pointers in out while f, d and l hold the arrays. The block
    // ends before the tuple is built, because making Python objects needs the GIL again.
    py::gil_scoped_release unlocked;
    s.Scene().RenderMany(list, threads, out);
  }
  if (!depth && !labels) return f;
  return py::make_tuple(f, d, l);
}

// Renders the views to PNG and raw files named by patterns such as "out-%05d.png", view i's
// files by numbers[i] (by i without numbers), as the render tool's batch does.
void WriteViews(TPyScene& s, py::handle views, const std::string& png, const std::string& raw, py::handle numbers,
                int threads, int pngLevel) {
  if (threads < 1) throw py::value_error("threads: expected 1 or more, not " + std::to_string(threads));
  if (pngLevel < kMinPngLevel || pngLevel > kMaxPngLevel)
    throw py::value_error("png_level: expected 0 (stored) to 12 (smallest), not " + std::to_string(pngLevel));
  if (png.empty() && raw.empty()) throw py::value_error("give a png or a raw file name pattern, or both");
  // An empty pattern leaves its member of the batch as it was constructed, and no TNamePattern is
  // made from the empty string.
  TBatch batch;
  if (!png.empty()) batch.Png = TNamePattern(png);
  if (!raw.empty()) batch.Raw = TNamePattern(raw);
  batch.Jobs = threads;
  batch.PngLevel = pngLevel;
  const std::vector<TViewer> list = ToViewers(views);
  if (!numbers.is_none()) {
    batch.Numbers = numbers.cast<std::vector<int64_t>>();
    if (batch.Numbers.size() != list.size()) throw py::value_error("numbers: expected one for every view");
  }
  // By now the views and numbers have been copied into C++ values, so the batch can run without
  // the GIL. The report goes into a local string and is dropped.
  py::gil_scoped_release unlocked;
  std::ostringstream report;
  RenderBatch(s.Scene().Scene(), list, batch, false, report);
}

py::array_t<uint8_t> MapImage(TPyScene& s, py::handle view) {
  // Without a view the map is drawn for the scene's start. The copy below needs Rgb to hold
  // exactly Height x Width x 3 bytes, row by row.
  const TViewer v = view.is_none() ? s.Scene().Start() : ToViewer(view);
  const TLevelMap map = LevelMap(s.Scene().Scene().Level, v);
  py::array_t<uint8_t> image({py::ssize_t{map.Height}, py::ssize_t{map.Width}, py::ssize_t{3}});
  std::memcpy(image.mutable_data(), map.Rgb.data(), map.Rgb.size());
  return image;
}

// The coordinates come in as 64-bit numbers so that one beyond 32 bits is refused here and not cut
// short by the casts. The result is (floor, ceiling), or None where SpaceAt finds no space.
py::object SpaceAtPoint(TPyScene& s, int64_t x, int64_t y) {
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
    throw py::value_error("a point is out of the 32-bit range");
  const auto space = s.Scene().SpaceAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
  if (!space) return py::none();
  return py::make_tuple(space->Floor, space->Ceiling);
}

py::tuple ReadWalkFile(const std::string& file) {
  const TWalk walk = ReadWalk(file);
  return py::make_tuple(walk.Rate, walk.LevelName, walk.Passes);
}

// The whole text is made in memory before the file is touched, so a bad rate, level name or view
// leaves an existing file as it was. Note the argument order: read_walk returns rate, level,
// views, while this takes views, rate, level.
void WriteWalkFile(const std::string& file, py::handle views, int64_t rate, const std::string& level) {
  if (rate < 0 || rate > kMaxWalkRate)
    throw py::value_error("rate: expected 0 to " + std::to_string(kMaxWalkRate) + " passes a second");
  if (level.empty() || level.find_first_of("\r\n/") != std::string::npos)
    throw py::value_error("level: expected a level file's name without a directory or a line end");
  TWalk walk{level, static_cast<int32_t>(rate), ToViewers(views)};
  std::ostringstream text;
  WriteWalk(text, walk);
  WriteFileAtomically(file, text.str());
}

}  // namespace

PYBIND11_MODULE(_o2vrax, m) {
  m.doc() = "The native part of o2vrax; use the o2vrax package.";
  // Static, because the translator below uses it long after this function has returned, and a
  // lambda without captures can name a static.
  static py::exception<std::runtime_error> error(m, "Error", PyExc_RuntimeError);
  // An open error for a missing file becomes FileNotFoundError, so Python callers can catch it as
  // usual. An exception that no clause here catches leaves the lambda, and pybind11 hands it to
  // its other translators; value_error and type_error thus keep their Python types.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const EOpenError& e) {
      if (e.Missing)
        PyErr_SetString(PyExc_FileNotFoundError, e.what());
      else
        error(e.what());
    } catch (const EWalkError& e) {
      error(e.what());
    } catch (const EInOutError& e) {
      error(e.what());
    }
  });

  py::class_<TViewer>(m, "View", "Where a frame is seen from: x, y, eye height z, heading (128 steps per turn, "
                                 "0 facing +y, 32 facing +x) and the horizon's shift in rows.")
      .def(py::init([](int64_t x, int64_t y, int64_t z, int64_t heading, int64_t shift) {
             // Going through ToViewer gives the constructor the same range checks and heading wrap
             // as a tuple: View(heading=-1) has heading 255.
             return ToViewer(py::make_tuple(x, y, z, heading, shift));
           }),
           py::arg("x") = 0, py::arg("y") = 0, py::arg("z") = 0, py::arg("heading") = 0, py::arg("shift") = 0)
      .def_readwrite("x", &TViewer::X)
      .def_readwrite("y", &TViewer::Y)
      .def_readwrite("z", &TViewer::EyeZ)
      .def_readwrite("heading", &TViewer::Heading)
      .def_readwrite("shift", &TViewer::HorizonShift)
      .def("__eq__", [](const TViewer& a, py::handle b) { return a == ToViewer(b); })
      .def("__hash__", [](const TViewer& v) {
        // Equality accepts plain sequences, so the hash is that of the tuple of fields: View(1, 2,
        // 3, 4, 5) and (1, 2, 3, 4, 5) find the same dictionary entry.
        return py::hash(py::make_tuple(v.X, v.Y, v.EyeZ, v.Heading, v.HorizonShift));
      })
      .def("__len__", [](const TViewer&) { return 5; })
      .def("__iter__", [](const TViewer& v) {
        return py::iter(py::make_tuple(v.X, v.Y, v.EyeZ, v.Heading, v.HorizonShift));
      })
      .def("__repr__", &ViewRepr)
      .def("__str__", [](const TViewer& v) { return FormatView(v); })
      .def(py::pickle([](const TViewer& v) { return py::make_tuple(v.X, v.Y, v.EyeZ, v.Heading, v.HorizonShift); },
                      [](py::tuple t) { return ToViewer(t); }))
      .def_static("parse", [](const std::string& text) {
        std::string why;
        const std::optional<TViewer> v = ParseView(text, why);
        // ParseView puts its reason in why, which is appended to the text given.
        if (!v) throw py::value_error(text + ": " + why);
        return *v;
      }, "A view from the tools' X,Y,Z,HEADING,SHIFT text.");

  // The methods take views as bare handles and convert them with ToViewer, so a View, a tuple or a
  // list will do in each.
  py::class_<TPyScene>(m, "Scene")
      .def(py::init<const std::string&, const std::string&>(), py::arg("path"), py::arg("map") = "")
      .def_property_readonly("start", [](TPyScene& s) { return s.Scene().Start(); })
      .def_property_readonly("palette", &Palette)
      .def_property_readonly("record_count", [](TPyScene& s) { return s.Scene().Scene().Level.Segs.size(); })
      .def_property_readonly("level_name", [](TPyScene& s) { return s.Scene().Scene().LevelName; })
      .def("render", [](TPyScene& s, py::handle v) { return Render(s, v, TLayer::Frame); }, py::arg("view"))
      .def("render_rgb", &RenderRgb, py::arg("view"))
      .def("depth", [](TPyScene& s, py::handle v) { return Render(s, v, TLayer::Depth); }, py::arg("view"))
      .def("labels", [](TPyScene& s, py::handle v) { return Render(s, v, TLayer::Labels); }, py::arg("view"))
      .def("render_many", &RenderMany, py::arg("views"), py::arg("threads") = 1, py::arg("depth") = false,
           py::arg("labels") = false, py::arg("out") = py::none())
      .def("step",
           [](TPyScene& s, py::handle v, double forward, double strafe, double turn, bool walk) {
             return s.Scene().Step(ToViewer(v), forward, strafe, turn, walk);
           },
           py::arg("view"), py::arg("forward") = 0.0, py::arg("strafe") = 0.0, py::arg("turn") = 0.0,
           py::arg("walk") = true)
      .def("write_views", &WriteViews, py::arg("views"), py::arg("png") = "", py::arg("raw") = "",
           py::arg("numbers") = py::none(), py::arg("threads") = 1, py::arg("png_level") = kDefaultPngLevel)
      .def("space_at", &SpaceAtPoint, py::arg("x"), py::arg("y"))
      .def("map_image", &MapImage, py::arg("view") = py::none());

  m.def("read_walk", &ReadWalkFile, py::arg("path"));
  m.def("write_walk", &WriteWalkFile, py::arg("path"), py::arg("views"), py::arg("rate"), py::arg("level"));

  m.attr("WIDTH") = kScreenWidth;
  m.attr("HEIGHT") = kScreenHeight;
  m.attr("LABEL_NOTHING") = kLabelNothing;
  m.attr("LABEL_WEAPON") = kLabelWeapon;
  m.attr("LABEL_KIND_SHIFT") = kLabelKindShift;
  // The casts hand Python plain integers, with no enum type to register.
  m.attr("LABEL_WALL") = static_cast<int>(kLabelWall);
  m.attr("LABEL_FRONT_FLOOR") = static_cast<int>(kLabelFrontFloor);
  m.attr("LABEL_FRONT_CEILING") = static_cast<int>(kLabelFrontCeiling);
  m.attr("LABEL_BACK_FLOOR") = static_cast<int>(kLabelBackFloor);
  m.attr("LABEL_BACK_CEILING") = static_cast<int>(kLabelBackCeiling);
}
