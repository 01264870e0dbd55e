#pragma once
#include <cstdint>
#include <string>

// A level has a hundred wall texture slots and a hundred flat slots. Slot n's file is named
// from "WALL00.BMP" or "FLOOR00.BMP" by adding n div 10 to the first "0" and n mod 10 to the
// second, so slots 0..99 are WALL00.BMP..WALL99.BMP and FLOOR00.BMP..FLOOR99.BMP.
inline constexpr int kTextureSlots = 100;
inline constexpr int32_t kLastTextureSlot = kTextureSlots - 1;

inline std::string SlotFileName(const char* templ, int32_t n) {
  std::string name = templ;
  const auto first = name.find('0');
  name[first] = static_cast<char>(name[first] + n / 10);
  name[first + 1] = static_cast<char>(name[first + 1] + n % 10);
  return name;
}
inline std::string WallSlotFileName(int32_t n) { return SlotFileName("WALL00.BMP", n); }
inline std::string FlatSlotFileName(int32_t n) { return SlotFileName("FLOOR00.BMP", n); }
