/*
 * Keeps a WAD's map names in listed order with an index to the current one, and steps through them
 * by importing scenes. The constructor refuses a WAD without maps, so Current_ is always a valid
 * index.
 */
#include "wad_maps.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <QInputDialog>
#include <QStringList>

#include "wad_map.h"

TWadMaps::TWadMaps(std::string path, const std::string& map, TWadOpenOptions how)
    : Path_(std::move(path)), How_(std::move(how)) {
  for (const TMapEntry& e : ListMaps(TWadFile::Open(Path_))) Names_.push_back(e.Name);
  if (Names_.empty()) throw std::runtime_error(Path_ + ": the WAD holds no map");
  Select(map);
}

void TWadMaps::Select(const std::string& map) {
  const std::string wanted = UpperMapName(map);
  const auto at = std::find(Names_.begin(), Names_.end(), wanted);
  if (at != Names_.end()) Current_ = static_cast<size_t>(at - Names_.begin());
}

std::shared_ptr<const TScene> TWadMaps::OpenStep(int step) {
  // Signed arithmetic lets a step of -1 from map 0 give -1, which the range check rejects, instead
  // of wrapping round.
  const long long next = static_cast<long long>(Current_) + step;
  if (next < 0 || next >= static_cast<long long>(Names_.size())) return nullptr;
  std::shared_ptr<const TScene> scene =
      THeadlessScene::Open(Path_, Names_[static_cast<size_t>(next)], How_)->SharedScene();
  // Moved only after the import succeeded: if it throws, the current map stays.
  Current_ = static_cast<size_t>(next);
  return scene;
}

std::optional<std::string> PickMap(const std::vector<std::string>& names, QWidget* parent) {
  // An empty list gives an empty name, distinct from the nullopt of a cancelled dialog.
  if (names.size() < 2) return names.empty() ? std::string() : names.front();
  QStringList items;
  for (const std::string& n : names) items << QString::fromStdString(n);
  bool ok = false;
  const QString picked = QInputDialog::getItem(parent, QStringLiteral("O2VRAX"), QStringLiteral("Map to open:"), items, 0,
                                               false, &ok);
  if (!ok) return std::nullopt;
  return picked.toStdString();
}
