#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless_scene.h"
#include "scene.h"

class QWidget;

// The maps of the WAD a level was opened from, and which of them is shown, so that the window
// can step to the next or previous map of the same file.
class TWadMaps {
 public:
  // Lists the maps of `path` and places the current one at `map` (the first when empty or not
  // listed). Throws what reading the WAD throws.
  TWadMaps(std::string path, const std::string& map, TWadOpenOptions how);

  const std::string& CurrentName() const { return Names_[Current_]; }
  const std::vector<std::string>& Names() const { return Names_; }
  // Makes `map` (in any case) the current one when the WAD has it.
  void Select(const std::string& map);
  // Imports the map `step` places from the current one and makes it current; nullptr, and
  // nothing changed, when there is none that far. Throws what importing throws.
  std::shared_ptr<const TScene> OpenStep(int step);

 private:
  std::string Path_;
  TWadOpenOptions How_;
  std::vector<std::string> Names_;
  size_t Current_ = 0;
};

// Asks which of a WAD's maps to open, in a list of their names with the first chosen: the name
// picked, or nothing when the user cancels. A WAD of one map is not asked about.
std::optional<std::string> PickMap(const std::vector<std::string>& names, QWidget* parent = nullptr);
