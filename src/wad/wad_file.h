#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// A WAD file in memory: its directory of named lumps and their bytes. Every read is checked
// against the file's size, and every complaint names the file, the lump and its index.

// What is wrong with a WAD. what() is "FILE: message".
class EWadError : public std::runtime_error {
 public:
  EWadError(const std::string& file, const std::string& message);
};

struct TLump {
  std::string Name;  // upper case, without the padding
  uint32_t Offset = 0;
  uint32_t Size = 0;
};

// Little-endian fields of a lump; the caller has checked the bounds.
inline int16_t ReadI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }
// An 8-byte name as WADs store them: padded with NULs, compared in upper case.
std::string ReadName(const uint8_t* p);

// The largest WAD file read: far above the largest games, and small enough to hold in memory.
inline constexpr int64_t kMaxWadBytes = int64_t{1} << 30;

class TWadFile {
 public:
  // Reads and checks the header and the directory. Raises EWadError for a file that cannot be
  // read (a FIFO, a device or a directory is refused at once, as is a file larger than
  // kMaxWadBytes), is not a WAD, or whose directory runs past its end.
  static TWadFile Open(const std::string& path);
  // The same for bytes already in memory; `path` names them in messages.
  static TWadFile FromBytes(const std::string& path, std::vector<uint8_t> bytes);

  const std::string& Path() const { return path_; }
  bool IsIwad() const { return iwad_; }
  const std::vector<TLump>& Lumps() const { return lumps_; }
  int LumpCount() const { return static_cast<int>(lumps_.size()); }
  const std::string& Name(int index) const { return lumps_[static_cast<size_t>(index)].Name; }

  // The last lump called `name` among lumps [from, to) (to < 0: up to the end), or -1. Later
  // lumps of a name replace earlier ones.
  int FindLast(const std::string& name, int from = 0, int to = -1) const;

  // The lump's bytes. Raises EWadError when the lump runs past the end of the file; `context`
  // goes into the message as in LumpText.
  std::span<const uint8_t> Data(int index, const std::string& context = "") const;

  // "lump 12 (NAME)", or with a context "lump 12 (LINEDEFS of E1M1)".
  std::string LumpText(int index, const std::string& context = "") const;
  // Raises EWadError "FILE: lump 12 (NAME): message".
  [[noreturn]] void Fail(int index, const std::string& message, const std::string& context = "") const;
  [[noreturn]] void Fail(const std::string& message) const;

 private:
  std::string path_;
  std::vector<uint8_t> bytes_;
  std::vector<TLump> lumps_;
  bool iwad_ = false;
};

// The lumps between a start and an end marker, as [First, End) index ranges: "F_START" and
// "F_END" (or their doubled "FF_" forms) for flats, "S_START" and "S_END" for sprites.
struct TLumpRange {
  int First = 0, End = 0;
  bool Contains(int index) const { return First <= index && index < End; }
};
std::vector<TLumpRange> MarkedRanges(const TWadFile& wad, char letter);
