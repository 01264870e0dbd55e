/*
 * Turns the program's arguments into a TViewerOptions and builds the help text that describes
 * them. ParseCommandLine walks the arguments once, looking each option up first in a table of
 * plain flags, then in a table of options with a value, whose handlers check the value and store
 * it. The first argument that cannot be followed ends the parse with ECommandLine, so a caller
 * gets either complete options or none. The help joins handwritten option text to a key list made
 * from ViewerControls().
 */
#include "command_line.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "cli_convention.h"
#include "headless_scene.h"
#include "view_text.h"

namespace {

// A plain decimal number such as 0.5 or 2, within the mouse speeds there are.
std::optional<double> ParseMouseSpeed(const std::string& text) {
  // strtod alone would also take signs, exponents, hexadecimal, leading spaces, "inf" and "nan";
  // letting only digits and dots through rules them out.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double speed = std::strtod(text.c_str(), &end);
  // The end pointer catches what the character test lets by: "1.2.3" stops after "1.2", and "."
  // converts nothing. Both limits are inclusive, so 0.1 and 10 pass while 0 and 11 do not.
  if (end != text.c_str() + text.size() || !(speed >= kMinMouseSpeed && speed <= kMaxMouseSpeed)) return std::nullopt;
  return speed;
}

// Options that take a value, and what each does with it.
using TValueOption = std::function<void(TViewerOptions&, const std::string& name, const std::string& value)>;

// Each handler gets the option's name as well as its value, so that its error can quote both. The
// handlers assign rather than add, so when an option is repeated the last value wins. A new entry
// here also needs its line in ViewerHelpText().
const std::map<std::string, TValueOption>& ValueOptions() {
  static const std::map<std::string, TValueOption> options = {
      {"--dir", [](TViewerOptions& o, const std::string&, const std::string& v) { o.Dir = v; }},
      {"--record", [](TViewerOptions& o, const std::string&, const std::string& v) { o.RecordFile = v; }},
      {"--play", [](TViewerOptions& o, const std::string&, const std::string& v) { o.PlayFile = v; }},
      {"--iwad", [](TViewerOptions& o, const std::string&, const std::string& v) { o.Iwad = v; }},
      {"--pass-rate",
       [](TViewerOptions& o, const std::string& name, const std::string& v) {
         // 0 is a valid rate here, meaning unpaced, so the test below asks whether there is a
         // number at all and not whether it is nonzero. The message spells out the limit, and must
         // change together with kMaxPassRate.
         const auto rate = ParseWholeNumber(v, 0, kMaxPassRate);
         if (!rate) throw ECommandLine{name + " " + v + ": expected 0 (unpaced) or a rate of 1 to 1000 passes a second"};
         o.PassRate = static_cast<int>(*rate);
       }},
      {"--mouse-speed",
       [](TViewerOptions& o, const std::string& name, const std::string& v) {
         o.MouseSpeed = ParseMouseSpeed(v);
         // The limits in this text are written by hand and have to match kMinMouseSpeed and
         // kMaxMouseSpeed.
         if (!o.MouseSpeed) throw ECommandLine{name + " " + v + ": expected a number from 0.1 to 10 (1: the usual speed)"};
       }},
      {"--view",
       [](TViewerOptions& o, const std::string& name, const std::string& v) {
         std::string error;
         o.View = ParseView(v, error);
         if (!o.View) throw ECommandLine{name + " " + v + ": " + error};
       }},
  };
  return options;
}

// Pointers to members let the parser set whichever flag it finds with one statement. Two names may
// share a member, as --help and -h do.
const std::map<std::string, bool TViewerOptions::*>& FlagOptions() {
  static const std::map<std::string, bool TViewerOptions::*> flags = {
      {"--help", &TViewerOptions::Help},         {"-h", &TViewerOptions::Help},
      {"--version", &TViewerOptions::Version},   {"--fit", &TViewerOptions::Fit},
      {"--fullscreen", &TViewerOptions::Fullscreen}, {"--walk", &TViewerOptions::Walk},
      {"--fill", &TViewerOptions::Fill},         {"--smooth", &TViewerOptions::Smooth},
      {"--reset", &TViewerOptions::Reset},       {"--print-view", &TViewerOptions::PrintView},
      {"--open-doors", &TViewerOptions::OpenDoors}, {"--map-things", &TViewerOptions::MapThings},
  };
  return flags;
}

std::string ControlsText() {
  std::string text = "Keys and mouse in the window:\n";
  for (const TControl& c : ViewerControls()) {
    std::string keys = std::string("  ") + c.Keys;
    // Pads the keys, with their two leading spaces, to column 23 so that the effects line up: "
    // Home" is 6 characters and gets 17 spaces. Keys too long for the column still get one space
    // before their effect.
    keys.resize(std::max<size_t>(keys.size() + 1, 23), ' ');
    text += keys + c.Effect + "\n";
  }
  return text;
}

}  // namespace

TViewerOptions ParseCommandLine(const std::vector<std::string>& args) {
  TViewerOptions o;
  // The usage request is answered before anything else is looked at.
  if (!args.empty() && args.front() == "/?") {
    // Arguments after "/?" are not even checked, so a mistake among them raises no error.
    o.UsageBox = true;
    return o;
  }
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is too short to be an option and counts as a level name. After "--" every
    // argument is a name, even one that starts with a dash.
    const bool isOption = !optionsEnded && a.size() > 1 && a[0] == '-';
    if (!isOption) {
      // After a WAD file the second name is its map.
      const bool wadMap = o.LevelArgs.size() == 1 && IsWadFile(o.LevelArgs.front());
      // A second name passes only when the first is a WAD file. A third always fails, because
      // wadMap requires exactly one name so far.
      if (!o.LevelArgs.empty() && !wadMap)
        throw ECommandLine{"more than one level name: '" + o.LevelArgs.front() + "' and '" + a + "'"};
      o.LevelArgs.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the first '=' splits, so "--dir=a=b" gives the value "a=b". Without one, eq is npos and
    // substr keeps the whole argument. Arguments with a single dash are not split, which leaves
    // "-h=1" unrecognized.
    const size_t eq = a.find('=');
    const std::string name = a.rfind("--", 0) == 0 ? a.substr(0, eq) : a;
    if (const auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
      // The name differs from the argument only when an '=' was cut off: "--fit=1" is refused
      // here.
      if (name != a) throw ECommandLine{"option '" + name + "' takes no value"};
      // The parse goes on even after --help or --version, so a later bad argument still raises its
      // error.
      o.*(flag->second) = true;
    } else if (const auto valued = ValueOptions().find(name); valued != ValueOptions().end()) {
      std::string value;
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else {
        if (i + 1 >= args.size()) throw ECommandLine{"option '" + name + "' needs a value"};
        // The next argument is taken whatever it looks like, so a value may start with a dash.
        // Advancing i keeps the loop from reading it again as an option or a level name.
        value = args[++i];
      }
      valued->second(o, name, value);
    } else {
      throw ECommandLine{"unrecognized option '" + a + "'"};
    }
  }
  // The import's options would be lost on anything but a WAD.
  if ((o.OpenDoors || o.Iwad) && (o.LevelArgs.empty() || !IsWadFile(o.LevelArgs.front())))
    throw ECommandLine{std::string(o.OpenDoors ? "--open-doors" : "--iwad") + " needs a WAD file to open"};
  // The check on the WAD options has to wait for the end of the loop, since the file may be named
  // after them.
  return o;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<TControl>& ViewerControls() {
  static const std::vector<TControl> controls = {
      {"left button", "held: walk and turn, by where the pointer is"},
      {"right button", "held: look around (turn across, tilt up and down)"},
      {"Up/Down, W/S", "walk forward or back (Shift: twice as fast)"},
      {"Left/Right, A/D", "turn"},
      {"Q/E, Alt+Left/Right", "step sideways"},
      {"Page Up/Down", "raise or lower the eye, as the arrows do"},
      {"Home", "back to the start"},
      {"Ctrl+Page Down/Up", "next or previous map of the WAD the level came from"},
      {"Ctrl+O", "open a WAD (its first map) or a level"},
      {"G", "walk mode (walls stop you) or fly mode"},
      {"F", "picture at 1x, fitted by whole multiples, or filled"},
      {"F11, Alt+Enter", "fullscreen on or off"},
      {"Esc", "leave fullscreen or the help; end a mouse drag"},
      {"Tab", "map of the walls seen (in it: F, arrows, + -, M, T)"},
      {"F3", "readout: rate, frame time, position, heading"},
      {"F12", "save the picture"},
      {"F9", "start or stop recording a walk"},
      {"Space , .", "while a walk plays: pause, step back, step forward"},
      {"Ctrl+C", "copy the view as X,Y,Z,HEADING,SHIFT"},
      {"F1, ?", "this help"},
      {"Ctrl+Q", "quit"},
  };
  return controls;
}

std::string ViewerUsageLine() { return "Usage: o2vrax [options] [LEVEL]"; }

// The option lines are plain text, not drawn from the parser's tables, and must be kept in step
// with them by hand. The keys come from ControlsText(), so a control added to ViewerControls()
// shows up here by itself.
std::string ViewerHelpText() {
  return ViewerUsageLine() +
         "\n"
         "Opens LEVEL (default level1; .bsp is added to a name without a dot) with its textures,\n"
         "palette and light table from the working directory, and shows it in a window. A\n"
         "directory given as LEVEL opens its level1.bsp with the pictures beside it. A WAD file\n"
         "given as LEVEL, followed by a map name or not (then a list of its maps asks which), has\n"
         "that map imported on the way, as o2vrax-import does.\n"
         "\n"
         "Options:\n"
         "  --dir DIR          change to DIR before loading\n"
         "  --view X,Y,Z,HEADING,SHIFT\n"
         "                     start at (X, Y) with eye height Z, HEADING (0..255, 128 steps\n"
         "                     per turn) and horizon SHIFT\n"
         "  --walk             start in walk mode (the eye follows the floor, walls stop you)\n"
         "  --fit              start with the picture fitted to the window by whole multiples\n"
         "  --fill             start with the picture filling the window, its aspect kept\n"
         "  --smooth           draw the filled picture smoothly scaled (default: sharp pixels)\n"
         "  --mouse-speed S    the mouse's speed, 0.1 to 10 (default 1, or as last set)\n"
         "  --fullscreen       start in fullscreen\n"
         "  --pass-rate N      navigation passes a second, 1 to 1000 (default 60); 0 runs them\n"
         "                     as fast as frames render\n"
         "  --map-things       mark the things on the map (T in the map toggles it)\n"
         "  --reset            forget the remembered window size, position and modes\n"
         "  --print-view       print the final view as X,Y,Z,HEADING,SHIFT on exit\n"
         "  --open-doors       (with a WAD) raise every door to 4 below the lowest ceiling\n"
         "                     beside it\n"
         "  --iwad IWAD        (with a WAD) take the textures, flats, sprites and palette it\n"
         "                     lacks from IWAD\n"
         "  --record FILE      record every pass of the session as a walk into FILE (F9 starts\n"
         "                     and stops a recording into the next free o2vrax-walk-NNNN.txt)\n"
         "  --play FILE        play the walk in FILE at its pass rate: Space pauses, ',' and '.'\n"
         "                     step while paused, a mouse press or a walking key takes over\n"
         "  -h, --help         show this help and exit\n"
         "  --version          show the version and exit\n"
         "  /?                 (as the only or first argument) show the usage box and exit\n"
         "\n" +
         ControlsText() +
         "\n"
         "Exit codes: 0 success, 1 start-up failure, 2 usage error.\n";
}
