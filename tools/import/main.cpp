// o2vrax-import: makes a level directory the viewer runs in from a map of a WAD file.
#include <cctype>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_convention.h"
#include "level_import.h"
#include "shown_input.h"
#include "temporary_paths.h"
#include "wad_map.h"

namespace {

// The skill's range and default are repeated in ParseArguments and TOptions, so all three have to
// change together.
constexpr const char* kHelp =
    "Usage: o2vrax-import WAD [MAP] -o DIR [--force] [--iwad IWAD] [--open-doors] [--skill 1..5] [--no-things]\n"
    "       o2vrax-import WAD --list\n"
    "\n"
    "Turns a map of a WAD file (classic binary format) into a level directory that the\n"
    "viewer and o2vrax-render run in: level1.bsp and MAP.bsp, a WALLnn.BMP for each wall\n"
    "texture and a FLOORnn.BMP for each flat (WALL00.BMP .. WALL99.BMP at most, at least ten),\n"
    "TEXTURES.PAL and GUN.BMP. Without MAP, the first map.\n"
    "\n"
    "  -o DIR         the level directory to make; it is written beside DIR and\n"
    "                 renamed to DIR once whole\n"
    "  --force        replace DIR if it is a level directory already (level1.bsp and\n"
    "                 only files an import or the viewer writes); anything else that\n"
    "                 is there is never replaced\n"
    "  --iwad IWAD    take textures, flats, sprites and the palette that WAD lacks from IWAD\n"
    "  --open-doors   raise every door to 4 below the lowest ceiling next to it\n"
    "  --skill N      the things of skill N, 1..5 (default 3)\n"
    "  --no-things    no things and no sprite file\n"
    "  --list         list the maps of WAD with their sizes\n"
    "  -h, --help     show this help\n"
    "  --version      show the version\n"
    "\n"
    "Exit codes: 0 success, 1 a bad WAD or map, or the directory cannot be written,\n"
    "2 usage error.\n";

constexpr TCommandLine kCli{"o2vrax-import", kHelp};

// After ParseArguments, positional holds the WAD and perhaps a map name, one or two entries,
// unless help or version is set, when it may hold any number.
struct TOptions {
  std::vector<std::string> positional;
  std::string output, iwad;
  bool list = false, openDoors = false, force = false, help = false, version = false, noThings = false;
  int skill = 3;
};

// Not derived from std::exception, so a handler for that type does not catch it. This keeps usage
// errors (exit code 2) apart from failures of the import (1).
struct TUsageError {
  std::string message;
};

// Reads the whole command line first and checks the combinations afterwards, so options may stand
// in any order, before or after the WAD. Throws TUsageError at the first mistake it meets.
TOptions ParseArguments(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value, so the loop does not take it for an argument of its own. The value
    // is accepted even if it starts with a dash.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw TUsageError{a + " needs a value"};
      return argv[++i];
    };
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--list") o.list = true;
    else if (a == "--open-doors") o.openDoors = true;
    else if (a == "--force") o.force = true;
    else if (a == "--no-things") o.noThings = true;
    else if (a == "--skill") {
      const std::string v = value();
      // Exactly one character is allowed, so "10" and "03" are refused as well as "0" and "6".
      // That makes the subtraction below enough to convert it: '4' - '0' is 4.
      if (v.size() != 1 || v[0] < '1' || v[0] > '5') throw TUsageError{"--skill takes 1..5, not " + v};
      o.skill = v[0] - '0';
    }
    else if (a == "-o") o.output = value();
    else if (a == "--iwad") o.iwad = value();
    else if (a.size() > 1 && a[0] == '-') throw TUsageError{"unknown option " + a};
    else o.positional.push_back(a);
  }
  // Help and version need no WAD, so they skip the checks below. An unknown option or a missing
  // value anywhere on the line has already thrown by now.
  if (o.help || o.version) return o;
  if (o.positional.empty()) throw TUsageError{"no WAD file given"};
  if (o.positional.size() > 2) throw TUsageError{"too many arguments: " + o.positional[2]};
  // Listing makes no directory, so a map name or an option about making one contradicts it.
  if (o.list && (o.positional.size() > 1 || !o.output.empty() || o.openDoors || o.force))
    throw TUsageError{"--list takes only the WAD file"};
  // From here on Import can count on a directory name whenever it is not listing.
  if (!o.list && o.output.empty()) throw TUsageError{"no output directory given (-o DIR)"};
  return o;
}

// Names from the WAD and its path go through ShownInput before they are printed, as they come from
// outside the program.
void List(const TWadFile& wad) {
  const std::vector<TMapEntry> maps = ListMaps(wad);
  std::printf("%s: %zu map%s\n", ShownInput(wad.Path()).c_str(), maps.size(), maps.size() == 1 ? "" : "s");
  for (const TMapEntry& e : maps) {
    // The casts make the argument fit %llu whatever integer type the size has on this platform.
    std::printf("  %-8s %-8s %7llu bytes", ShownInput(e.Name).c_str(), MapFormatName(e.Format), static_cast<unsigned long long>(e.Bytes));
    // The counts are worked out from the classic format's record sizes, so a map in another format
    // gets only its name, format and size.
    if (e.Format == TMapFormat::Classic)
      std::printf("  %5llu lines  %4llu sectors  %4llu things",
                  static_cast<unsigned long long>(MapLumpRecords(wad, e, "LINEDEFS", kLineBytes)),
                  static_cast<unsigned long long>(MapLumpRecords(wad, e, "SECTORS", kSectorBytes)),
                  static_cast<unsigned long long>(MapLumpRecords(wad, e, "THINGS", kThingBytes)));
    std::printf("\n");
  }
}

// Opens the WAD, then either lists it or imports one map. Failures leave as exceptions for main to
// report.
int Import(const TOptions& o) {
  const TWadFile wad = TWadFile::Open(o.positional[0]);
  if (o.list) {
    List(wad);
    return 0;
  }
  // Declared at this level so that the second WAD stays open while ImportMap uses the pointer to
  // it. Without --iwad that pointer is null.
  std::optional<TWadFile> iwad;
  if (!o.iwad.empty()) iwad = TWadFile::Open(o.iwad);
  TImportOptions options;
  // Without a map name options.Map keeps its default, and the choice is left to ImportMap.
  if (o.positional.size() > 1) options.Map = o.positional[1];
  options.OpenDoors = o.openDoors;
  options.Things = !o.noThings;
  options.Skill = o.skill;
  // The map is converted completely before WriteImport is given the output name, so a bad map
  // fails before the directory is touched.
  const TImport import = ImportMap(wad, iwad ? &*iwad : nullptr, options);
  // Without --force an existing directory is refused; with it, ReplaceLevel asks for the
  // replacement that the help text describes.
  WriteImport(import, o.output, o.force ? TExistingDirectory::ReplaceLevel : TExistingDirectory::Refuse);
  // Reached only if the writing did not throw, so the summary never announces a level that was not
  // written.
  std::cout << ImportSummary(import, wad.Path(), o.output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  RemoveTemporariesOnSignals();
  TOptions options;
  try {
    // In a try block of its own, so that only mistakes on the command line bring up the help and
    // exit code 2.
    options = ParseArguments(argc, argv);
  } catch (const TUsageError& e) {
    // The whole help rather than the usage lines alone: the options need their explanations.
    std::cerr << kCli.Program << ": " << e.message << "\n" << kHelp;
    return kExitUsage;
  }
  // Only a flag was kept, so "-h" is answered under its long name. With both flags set, help wins.
  if (options.help) return AnswerHelpOrVersion(kCli, "--help");
  if (options.version) return AnswerHelpOrVersion(kCli, "--version");
  try {
    return Import(options);
  } catch (const std::exception& e) {
    return ReportRuntimeError(kCli, e.what());
  }
}
