/*
 * Builds a scene in place, one loader after another, and shares it as const only once the last
 * step is done.
 */
#include "level_file.h"
#include "scene.h"

void LoadLevel(TScene& scene, TFileMode mode) {
  LoadGun(scene.Assets, mode, scene.Dir);
  scene.Level = LoadLevelFile(AssetPath(scene.Dir, scene.LevelName));
  // Must follow the level read: its records name the slots.
  LoadLevelTextures(scene.Assets, scene.Level, mode, scene.Dir);
  LoadThings(scene.Things, scene.Sprites, scene.Dir);
}

std::shared_ptr<const TScene> LoadScene(const std::filesystem::path& dir, const std::string& levelFile) {
  auto scene = std::make_shared<TScene>();
  // Set first, since LoadLevel takes both from the scene.
  scene->Dir = dir;
  scene->LevelName = levelFile;
  LoadLevel(*scene, TFileMode::ReadOnly);
  LoadPalette(scene->Assets, TFileMode::ReadOnly, scene->Dir);
  MarkFullLightTextures(scene->Assets);
  return scene;
}
