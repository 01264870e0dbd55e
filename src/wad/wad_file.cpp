/*
 * Loads a WAD into memory, parses its directory and hands out views of its lumps. Open reads the
 * file and passes the bytes to FromBytes, which checks the header and the directory before it
 * records a lump. A lump's own extent is checked only when Data is asked for it, so a WAD with one
 * broken lump still opens. Both Fail overloads put the path in front of the message, so the path
 * has to be stored before the first check.
 */
#include "wad_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "errors.h"
#include "file_layer.h"

EWadError::EWadError(const std::string& file, const std::string& message) : std::runtime_error(file + ": " + message) {}

// Reads at most 8 bytes, since a name of full length has no NUL after it.
std::string ReadName(const uint8_t* p) {
  std::string name;
  for (int i = 0; i < 8 && p[i] != 0; ++i) name += static_cast<char>(std::toupper(p[i]));
  return name;
}

namespace {

constexpr size_t kHeaderBytes = 12;
constexpr size_t kEntryBytes = 16;

std::string Quoted(const std::vector<uint8_t>& bytes, size_t count) {
  std::string text = "\"";
  for (size_t i = 0; i < count && i < bytes.size(); ++i)
    text += std::isprint(bytes[i]) ? static_cast<char>(bytes[i]) : '?';
  return text + "\"";
}

}  // namespace

// A directory is named as such; a device or a FIFO is refused by the file layer.
TWadFile TWadFile::Open(const std::string& path) {
  std::error_code error;
  // The error code keeps status from throwing; a path it cannot examine goes on to the reader,
  // whose EInOutError becomes an EWadError below.
  if (std::filesystem::is_directory(std::filesystem::status(path, error)))
    throw EWadError(path, "a directory, not a WAD file");
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadWholeFileBytes(path, kMaxWadBytes);
  } catch (const EInOutError& e) {
    throw EWadError(path, e.Message());
  }
  return FromBytes(path, std::move(bytes));
}

TWadFile TWadFile::FromBytes(const std::string& path, std::vector<uint8_t> bytes) {
  TWadFile wad;
  wad.path_ = path;
  wad.bytes_ = std::move(bytes);
  const std::vector<uint8_t>& b = wad.bytes_;
  const bool iwad = b.size() >= 4 && std::memcmp(b.data(), "IWAD", 4) == 0;
  const bool pwad = b.size() >= 4 && std::memcmp(b.data(), "PWAD", 4) == 0;
  if (!iwad && !pwad)
    wad.Fail("not a WAD file: it starts with " + Quoted(b, 4) + " instead of \"IWAD\" or \"PWAD\"");
  if (b.size() < kHeaderBytes)
    wad.Fail("not a WAD file: " + std::to_string(b.size()) + " bytes are too few for the 12-byte header");
  wad.iwad_ = iwad;
  const int32_t count = ReadI32(b.data() + 4);
  const uint32_t at = ReadU32(b.data() + 8);
  if (count < 0) wad.Fail("the header gives a negative lump count (" + std::to_string(count) + ")");
  // Summed in 64 bits: one entry at offset 0xFFFFFFF0 ends at 2^32, which 32 bits would wrap to 0
  // and let through the check.
  const uint64_t end = uint64_t{at} + uint64_t{static_cast<uint32_t>(count)} * kEntryBytes;
  if (end > b.size())
    wad.Fail("the directory (" + std::to_string(count) + " entries at offset " + std::to_string(at) +
             ") runs past the end of the file (" + std::to_string(b.size()) + " bytes)");
  wad.lumps_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // An entry holds the lump's offset, its size and then its name, at bytes 0, 4 and 8.
    const uint8_t* e = b.data() + at + static_cast<size_t>(i) * kEntryBytes;
    wad.lumps_.push_back({ReadName(e + 8), ReadU32(e), ReadU32(e + 4)});
  }
  return wad;
}

int TWadFile::FindLast(const std::string& name, int from, int to) const {
  if (to < 0 || to > LumpCount()) to = LumpCount();
  for (int i = to - 1; i >= from; --i)
    if (lumps_[static_cast<size_t>(i)].Name == name) return i;
  return -1;
}

std::span<const uint8_t> TWadFile::Data(int index, const std::string& context) const {
  const TLump& l = lumps_.at(static_cast<size_t>(index));
  // An empty lump, as markers usually are, passes whatever its offset says.
  if (l.Size == 0) return {};
  if (uint64_t{l.Offset} + l.Size > bytes_.size())
    Fail(index, "truncated: its " + std::to_string(l.Size) + " bytes at offset " + std::to_string(l.Offset) +
                    " run past the end of the file (" + std::to_string(bytes_.size()) + " bytes)",
         context);
  // The span looks into bytes_, so it must not outlive this TWadFile.
  return {bytes_.data() + l.Offset, l.Size};
}

std::string TWadFile::LumpText(int index, const std::string& context) const {
  std::string text = "lump " + std::to_string(index) + " (" + Name(index);
  if (!context.empty()) text += " of " + context;
  return text + ")";
}

void TWadFile::Fail(int index, const std::string& message, const std::string& context) const {
  throw EWadError(path_, LumpText(index, context) + ": " + message);
}

void TWadFile::Fail(const std::string& message) const { throw EWadError(path_, message); }

// A single scan with at most one range open. A second start marker inside an open range does not
// restart it, and an end marker with nothing open is ignored. With FF_START at 3, F_START at 4 and
// F_END at 9 the range is [4, 9), inner marker included. Single and doubled forms may close each
// other, and a range without an end runs to the last lump.
std::vector<TLumpRange> MarkedRanges(const TWadFile& wad, char letter) {
  const std::string one(1, letter), two(2, letter);
  const std::string startOne = one + "_START", startTwo = two + "_START", endOne = one + "_END", endTwo = two + "_END";
  std::vector<TLumpRange> ranges;
  int open = -1;
  for (int i = 0; i < wad.LumpCount(); ++i) {
    const std::string& n = wad.Name(i);
    if (n == startOne || n == startTwo) {
      if (open < 0) open = i + 1;
    } else if ((n == endOne || n == endTwo) && open >= 0) {
      ranges.push_back({open, i});
      open = -1;
    }
  }
  if (open >= 0) ranges.push_back({open, wad.LumpCount()});
  return ranges;
}
