#include "level_file.h"
#include "scene.h"

void LoadLevel(TScene& scene, TFileMode mode) {
  LoadGun(scene.Assets, mode);
  scene.Level = LoadLevelFile(scene.LevelName);
  LoadLevelTextures(scene.Assets, scene.Level, mode);
  LoadThings(scene.Things, scene.Sprites);
}

std::shared_ptr<const TScene> LoadScene(const std::string& levelFile) {
  auto scene = std::make_shared<TScene>();
  scene->LevelName = levelFile;
  LoadLevel(*scene, TFileMode::ReadOnly);
  LoadPalette(scene->Assets, TFileMode::ReadOnly);
  return scene;
}
