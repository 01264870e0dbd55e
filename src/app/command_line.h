#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer.h"

inline constexpr int kDefaultPassRate = 60;
inline constexpr int kMaxPassRate = 1000;
inline constexpr double kMinMouseSpeed = 0.1, kMaxMouseSpeed = 10;

// What the viewer's command line asks for. Options come before, after or around the level
// name; "--" ends the options.
struct TViewerOptions {
  bool Help = false;
  bool Version = false;
  bool UsageBox = false;                 // "/?" as the first argument: the usage box, nothing loaded
  std::vector<std::string> LevelArgs;    // none or one, handed to start-up as it is
  std::optional<std::string> Dir;        // --dir: where to load from
  int PassRate = kDefaultPassRate;       // passes a second; 0 = as fast as the renderer goes
  bool Fit = false, Fill = false, Smooth = false, Fullscreen = false, Walk = false, Reset = false, PrintView = false;
  bool MapThings = false;  // --map-things: the automap marks the things
  std::optional<double> MouseSpeed;  // --mouse-speed: 1 is the mouse loops' own rule
  std::optional<std::string> RecordFile;  // --record: every pass of the session into this walk file
  std::optional<std::string> PlayFile;    // --play: a walk to play back
  std::optional<TViewer> View;  // --view, as o2vrax-render's --view takes it
  // How a WAD's map is imported, as o2vrax-import takes them; only with a WAD file.
  bool OpenDoors = false;            // --open-doors
  std::optional<std::string> Iwad;   // --iwad
};

// A command line that cannot be followed; the message names the argument at fault.
struct ECommandLine {
  std::string Message;
};

// Reads the arguments after the program name. Raises ECommandLine for an unknown option, a
// missing or bad value, a second level name, or --open-doors or --iwad without a WAD file.
TViewerOptions ParseCommandLine(const std::vector<std::string>& args);

// One control of the window: the keys or buttons, and what they do.
struct TControl {
  const char* Keys;
  const char* Effect;
};
// Every key and mouse control of the window, in the order the help lists them; --help and the
// window's help overlay both show this list.
const std::vector<TControl>& ViewerControls();

std::string ViewerUsageLine();  // "Usage: o2vrax [options] [LEVEL]"
std::string ViewerHelpText();
