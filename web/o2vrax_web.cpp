// The web page's entry points: the core behind a few C functions that the page's JavaScript
// calls. The page puts the files it was given into the in-memory file system, and everything
// from there on (start-up, import, frames, navigation, the automap, benchmarks) is the core's.
// Strings go back through one buffer, valid until the next call that returns one.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automap.h"
#include "bench.h"
#include "errors.h"
#include "level_import.h"
#include "level_file.h"
#include "navigation_passes.h"
#include "renderer.h"
#include "slot_names.h"
#include "startup.h"
#include "things_format.h"
#include "view_text.h"
#include "viewer.h"
#include "viewer_motion.h"
#include "views_file.h"
#include "wad_map.h"

namespace {

using TClock = std::chrono::steady_clock;

// A loaded level with everything that draws and moves it. Made whole before it replaces the
// one shown, so a level that fails to load leaves the page as it was.
struct TSession {
  std::shared_ptr<const TScene> Scene;
  TViewer Viewer;
  TDIB256 DIB;
  std::unique_ptr<TRenderer> Renderer;
  std::unique_ptr<TViewerMotion> Motion;
  TFrameResult LastFrame;  // what the frame shown last tells the walking loop
  std::vector<uint8_t> Seen;
  TMapView Map{640, 400};
  bool ShowUnseen = false;
  std::vector<uint8_t> Rgba;       // the frame as the canvas takes it
  std::vector<uint8_t> MapRgba;    // the automap likewise, never in the frame
  std::vector<uint8_t> Indices;    // the frame's palette indices, top row first
  double FrameMs = 0;

  // Mouse loops and held keys.
  bool Tracking = false;
  bool Moving = false;  // the walking loop, else the looking one
  TPointer Pointer;
  uint8_t PressHeading = 0;
  THeldKeys Held{};
  bool Running = false;
  double LastKeyPassMs = 0, KeyPassDueMs = 0;
};

std::unique_ptr<TSession> Session;
std::string Text;  // the strings handed back
constexpr int kDefaultPassRate = 60;
int PassRate = kDefaultPassRate;

const char* Hand(std::string s) {
  Text = std::move(s);
  return Text.c_str();
}

// The world's palette (6-bit) as the canvas's 8-bit colours, the frame's indices through it.
void FrameToRgba(TSession& s) {
  s.Rgba.resize(size_t{kScreenWidth} * kScreenHeight * 4);
  s.Indices.resize(size_t{kScreenWidth} * kScreenHeight);
  const auto& pal = s.Scene->Assets.Palette;
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const uint8_t* row = s.DIB.Row(y);
    std::memcpy(&s.Indices[size_t(y) * kScreenWidth], row, kScreenWidth);
    uint8_t* out = &s.Rgba[size_t(y) * kScreenWidth * 4];
    for (int32_t x = 0; x < kScreenWidth; ++x, out += 4) {
      const uint8_t c = row[x];
      out[0] = static_cast<uint8_t>(pal[3 * c] * 4);
      out[1] = static_cast<uint8_t>(pal[3 * c + 1] * 4);
      out[2] = static_cast<uint8_t>(pal[3 * c + 2] * 4);
      out[3] = 255;
    }
  }
}

void Render(TSession& s) {
  const TClock::time_point t = TClock::now();
  s.LastFrame = s.Renderer->RenderView(s.Viewer);
  s.FrameMs = std::chrono::duration<double, std::milli>(TClock::now() - t).count();
  FrameToRgba(s);
}

// Start-up in `dir` as the viewer does it in its working directory.
std::unique_ptr<TSession> OpenSession(const std::string& dir, const std::string& level) {
  if (chdir(dir.c_str()) != 0) throw std::runtime_error(dir + ": no such directory");
  auto s = std::make_unique<TSession>();
  s->Scene = StartUp(level.empty() ? std::vector<std::string>{} : std::vector<std::string>{level}).Scene;
  s->Viewer = s->Scene->Level.Start;
  MakeFrameBuffer(*s->Scene, s->DIB);
  s->Renderer = std::make_unique<TRenderer>(*s->Scene, s->DIB);
  s->Seen.assign(s->Scene->Level.Segs.size(), 0);
  s->Renderer->SeenFlags = s->Seen.data();
  s->Motion = std::make_unique<TViewerMotion>(s->Scene->Level);
  return s;
}

// The report of the desktop tools' console lines: "PROGRAM: FILE: MESSAGE".
std::string StartupReport(const std::exception& e, const std::string& level) {
  return "o2vrax: " + FailingFile(e, LevelFileName(level)) + ": " + FailureMessage(e);
}

TViewer View() { return Session->Viewer; }

// Every pass ends alike: the eye eases on after a step in walk mode, and the frame is drawn.
void EndPass(TSession& s, double seconds) {
  TMotionRequest pass;
  pass.PassSeconds = seconds;
  s.Viewer = s.Motion->Step(s.Viewer, pass);
  Render(s);
}

double NominalPassSeconds() { return 1.0 / (PassRate == 0 ? kDefaultPassRate : PassRate); }

}  // namespace

extern "C" {

// Opens the level `level` (empty: level1) in directory `dir`. Returns "" or the error report;
// on error the level shown stays.
EMSCRIPTEN_KEEPALIVE const char* o2_open(const char* dir, const char* level) {
  try {
    auto s = OpenSession(dir, level);
    const bool walking = Session && Session->Motion->Walking();
    Session = std::move(s);
    if (walking) Session->Viewer = Session->Motion->SetWalking(Session->Viewer, true);
    Render(*Session);
    return Hand("");
  } catch (const std::exception& e) {
    return Hand(StartupReport(e, level));
  }
}

// The maps of a WAD, one a line, or "!" and the error report.
EMSCRIPTEN_KEEPALIVE const char* o2_wad_maps(const char* path) {
  try {
    std::string list;
    for (const TMapEntry& e : ListMaps(TWadFile::Open(path))) list += e.Name + "\n";
    if (list.empty()) return Hand(std::string("!o2vrax-import: ") + path + ": no maps in this WAD");
    return Hand(list);
  } catch (const std::exception& e) {
    return Hand(std::string("!o2vrax-import: ") + e.what());
  }
}

// Imports map `map` of the WAD at `path` into directory `dir` as o2vrax-import does. Returns ""
// or the error report.
EMSCRIPTEN_KEEPALIVE const char* o2_import(const char* path, const char* map, const char* dir) {
  try {
    TImportOptions options;
    options.Map = map;
    WriteImport(ImportMap(TWadFile::Open(path), nullptr, options), dir);
    return Hand("");
  } catch (const std::exception& e) {
    return Hand(std::string("o2vrax-import: ") + e.what());
  }
}

// The asset files that level file `path` names, one a line, with the weapon, palette, light
// table and the things with their pictures (which a level may lack): what a page fetches of a
// level served beside it. A level that does not load names only those; loading it then
// reports what is wrong.
EMSCRIPTEN_KEEPALIVE const char* o2_level_files(const char* path) {
  std::set<std::string> files{kGunFile, kPaletteFile, kLightTableFile, kThingsFile, kSpritesFile};
  try {
    for (const TSeg& s : LoadLevelFile(path).Segs) {
      files.insert(WallSlotFileName(s.WallTex));
      if (HasMidTex(s)) files.insert(WallSlotFileName(s.MidTex));
      for (const int32_t flat : {s.FrontFloorTex, s.FrontCeilTex, s.BackFloorTex, s.BackCeilTex})
        files.insert(FlatSlotFileName(flat));
      if (HasSky(s)) files.insert(kSkyFile);
    }
  } catch (const std::exception&) {
  }
  std::string list;
  for (const std::string& f : files) list += f + "\n";
  return Hand(list);
}

EMSCRIPTEN_KEEPALIVE int o2_loaded() { return Session != nullptr; }

// The frame as RGBA bytes, 640 x 400, and its palette indices top row first.
EMSCRIPTEN_KEEPALIVE const uint8_t* o2_rgba() { return Session->Rgba.data(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* o2_indices() { return Session->Indices.data(); }

// Draws the viewer's frame again over a cleared buffer, as one --view of o2vrax-render does.
EMSCRIPTEN_KEEPALIVE void o2_render_fresh() {
  std::memset(Session->DIB.Bits(), 0, static_cast<size_t>(Session->DIB.BufferSize()));
  Render(*Session);
}

EMSCRIPTEN_KEEPALIVE const char* o2_view() { return Hand(FormatView(View())); }

// Moves the viewer to the view text; returns "" or what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* o2_set_view(const char* text) {
  std::string error;
  const std::optional<TViewer> v = ParseView(text, error);
  if (!v) return Hand("--view '" + std::string(text) + "': " + error);
  Session->Viewer = *v;
  if (Session->Motion->Walking()) Session->Viewer = Session->Motion->SetWalking(Session->Viewer, true);
  Render(*Session);
  return Hand("");
}

EMSCRIPTEN_KEEPALIVE void o2_set_pass_rate(int rate) { PassRate = std::clamp(rate, 0, 1000); }
// Milliseconds between passes; 0 when they run back to back.
EMSCRIPTEN_KEEPALIVE double o2_pass_period_ms() { return PassRate == 0 ? 0 : 1000.0 / PassRate; }

// A mouse loop starts: button 0 walks, any other looks around; (x, y) in an area of w x h.
EMSCRIPTEN_KEEPALIVE void o2_mouse_down(int button, int x, int y, int w, int h) {
  TSession& s = *Session;
  s.Tracking = true;
  s.Moving = button == 0;
  s.Pointer = {x, y, w, h};
  s.PressHeading = s.Viewer.Heading;
  if (s.Moving) s.Viewer.HorizonShift = 0;
}
EMSCRIPTEN_KEEPALIVE void o2_mouse_move(int x, int y, int w, int h) { Session->Pointer = {x, y, w, h}; }
EMSCRIPTEN_KEEPALIVE void o2_mouse_up() { Session->Tracking = false; }
EMSCRIPTEN_KEEPALIVE int o2_tracking() { return Session->Tracking; }

// One pass of the running mouse loop, and its frame.
EMSCRIPTEN_KEEPALIVE void o2_mouse_pass() {
  TSession& s = *Session;
  if (s.Moving)
    s.Viewer = MovePass(s.Viewer, *s.Motion, s.LastFrame.Sin, s.LastFrame.Cos, s.Pointer);
  else
    s.Viewer = LookPass(s.Viewer, s.PressHeading, s.Pointer);
  EndPass(s, NominalPassSeconds());
}

// A walking key goes down (action: TKeyAction) at `nowMs`: it takes its step at once.
// Returns whether the held keys' passes start now.
EMSCRIPTEN_KEEPALIVE int o2_key_down(int action, int running, double nowMs) {
  TSession& s = *Session;
  const bool first = std::none_of(s.Held.begin(), s.Held.end(), [](bool b) { return b; });
  s.Held[static_cast<size_t>(action)] = true;
  s.Running = running != 0;
  s.Viewer = s.Motion->Step(s.Viewer, TapRequest(static_cast<TKeyAction>(action), s.Running));
  EndPass(s, 0);
  if (first) s.LastKeyPassMs = s.KeyPassDueMs = nowMs;
  return first;
}
EMSCRIPTEN_KEEPALIVE void o2_key_up(int action) { Session->Held[static_cast<size_t>(action)] = false; }
EMSCRIPTEN_KEEPALIVE void o2_set_running(int running) { Session->Running = running != 0; }
EMSCRIPTEN_KEEPALIVE void o2_release_keys() { Session->Held = {}; }

// A pass of the held keys at `nowMs`. Returns the milliseconds until the next one is due, or -1
// when no key is held any more and the eye has settled; the frame is new unless a mouse loop
// is steering.
EMSCRIPTEN_KEEPALIVE double o2_keys_pass(double nowMs) {
  TSession& s = *Session;
  const double seconds = std::clamp((nowMs - s.LastKeyPassMs) / 1000, 0.0, kLongestKeyPass);
  s.LastKeyPassMs = nowMs;
  const bool held = std::any_of(s.Held.begin(), s.Held.end(), [](bool b) { return b; });
  if (!held && !s.Motion->EyeSettling()) return -1;
  const auto ns = [](double ms) { return static_cast<int64_t>(ms * 1e6); };
  const int64_t period = PassRate == 0 ? 0 : 1000000000 / PassRate;
  const int64_t due = NextPassDue(ns(s.KeyPassDueMs), period, ns(nowMs));
  s.KeyPassDueMs = static_cast<double>(due) / 1e6;
  if (!s.Tracking) {
    if (held) s.Viewer = s.Motion->Step(s.Viewer, HeldKeysRequest(s.Held, seconds, s.Running));
    EndPass(s, seconds);
  }
  return PassWaitMs(due, ns(nowMs));
}

EMSCRIPTEN_KEEPALIVE void o2_raise_eye(int dz) {
  TMotionRequest raise;
  raise.RaiseEye = dz;
  Session->Viewer = Session->Motion->Step(Session->Viewer, raise);
  Render(*Session);
}
EMSCRIPTEN_KEEPALIVE void o2_set_walking(int on) {
  Session->Viewer = Session->Motion->SetWalking(Session->Viewer, on != 0);
  Render(*Session);
}
EMSCRIPTEN_KEEPALIVE int o2_walking() { return Session->Motion->Walking(); }

// The readout's lines, as the desktop viewer shows them with F3.
EMSCRIPTEN_KEEPALIVE const char* o2_readout(double passesPerSecond) {
  const TSession& s = *Session;
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << "passes/s " << passesPerSecond << "\n";
  out.precision(2);
  out << "frame " << s.FrameMs << " ms\n";
  out << "X " << s.Viewer.X << "  Y " << s.Viewer.Y << "\n";
  out << "eye " << s.Viewer.EyeZ;
  if (s.Motion->Walking()) out << " (" << s.Motion->EyeAboveFloor() << " above the floor)";
  out << "\nheading " << int{s.Viewer.Heading} << "\nshift " << s.Viewer.HorizonShift << "\n"
      << (s.Motion->Walking() ? "walk" : "fly");
  return Hand(out.str());
}

// The automap over an area of w x h pixels, as RGBA bytes.
EMSCRIPTEN_KEEPALIVE const uint8_t* o2_automap(int w, int h) {
  TSession& s = *Session;
  TMapView view = s.Map;
  view.Width = w, view.Height = h;
  view.Track(s.Viewer.X, s.Viewer.Y);
  s.Map = view;
  TMapImage image(w, h);
  TAutomapScene scene{&s.Scene->Level.Segs, s.Seen.data(), s.ShowUnseen, nullptr, s.Viewer.X, s.Viewer.Y, s.Viewer.Heading};
  DrawAutomap(image, view, scene);
  s.MapRgba.resize(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    const TColor c = image.Pixels()[i];
    s.MapRgba[4 * i] = static_cast<uint8_t>(c >> 16), s.MapRgba[4 * i + 1] = static_cast<uint8_t>(c >> 8);
    s.MapRgba[4 * i + 2] = static_cast<uint8_t>(c), s.MapRgba[4 * i + 3] = 255;
  }
  return s.MapRgba.data();
}

// The automap's keys: 'f' follow or stay, 'm' unseen walls, '+' and '-' zoom, 'l' 'r' 'u' 'd'
// pan by an eighth of the map while it stays. Returns whether the key was the map's.
EMSCRIPTEN_KEEPALIVE int o2_automap_key(int key) {
  TSession& s = *Session;
  const int32_t x = s.Viewer.X, y = s.Viewer.Y;
  switch (key) {
    case 'f': s.Map.SetFollow(!s.Map.Follow, x, y); return 1;
    case 'm': s.ShowUnseen = !s.ShowUnseen; return 1;
    case '+': s.Map.ZoomAroundViewer(1, x, y); return 1;
    case '-': s.Map.ZoomAroundViewer(-1, x, y); return 1;
    default: break;
  }
  if (s.Map.Follow) return 0;
  const int32_t dx = s.Map.Width / 8, dy = s.Map.Height / 8;
  switch (key) {
    case 'l': s.Map.Pan(-dx, 0); return 1;
    case 'r': s.Map.Pan(dx, 0); return 1;
    case 'u': s.Map.Pan(0, -dy); return 1;
    case 'd': s.Map.Pan(0, dy); return 1;
    default: return 0;
  }
}

// o2vrax-render --bench FRAMES over the views in `viewsFile` (empty: the fixed path), from
// the viewer. Returns its report, or "!" and what is wrong with the views.
EMSCRIPTEN_KEEPALIVE const char* o2_bench(int frames, const char* viewsFile) {
  try {
    TSession& s = *Session;
    const std::vector<TViewer> views = *viewsFile ? ReadViewsFile(viewsFile) : std::vector<TViewer>{};
    std::ostringstream out;
    RunBenchmark(*s.Scene, *s.Renderer, s.DIB, frames, View(), views, out);
    FrameToRgba(s);
    return Hand(out.str());
  } catch (const std::exception& e) {
    return Hand(std::string("!") + e.what());
  }
}

// The light table of a palette of 768 six-bit values, computed here: for the tests.
EMSCRIPTEN_KEEPALIVE const uint8_t* o2_light_table(const uint8_t* palette) {
  static std::vector<uint8_t> table(kLightTableBytes);
  std::array<uint8_t, kPaletteBytes> p{};
  std::memcpy(p.data(), palette, p.size());
  ComputeLightTable(p, table.data());
  return table.data();
}

}  // extern "C"
