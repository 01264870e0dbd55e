#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "startup.h"

// Runs each test in a fresh temporary directory holding a complete asset set, which loads
// without a directory read.
class SceneDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    char templ[] = "/tmp/o2vrax-scene-XXXXXX";
    dir_ = mkdtemp(templ);
    std::filesystem::current_path(dir_);
    WriteImage("GUN.BMP", kGunImageBytes, 1);
    for (int i = 0; i < 10; ++i) {
      WriteImage(WallSlotFileName(i), kWallTextureBytes, 10 + i);
      WriteImage(FlatSlotFileName(i), kFlatTextureBytes, 20 + i);
    }
    std::string pal(kPaletteBytes, '\0');
    for (int i = 0; i < kPaletteBytes; ++i) pal[i] = static_cast<char>((i * 7 + i / 3) % 64);
    Write("TEXTURES.PAL", pal);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // A file of 1078 header bytes (no real header: the loaders never read it) and pixels.
  static void WriteImage(const std::string& name, int pixels, int fill) {
    std::string data(kBmpPixelOffset, 'H');
    for (int i = 0; i < pixels; ++i) data += static_cast<char>((fill + i) & 0xFF);
    Write(name, data);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path old_, dir_;
};
