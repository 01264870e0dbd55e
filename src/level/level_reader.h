#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "seg.h"

// The level file's header line.
struct TLevelHeader {
  int32_t SegCount = 0;
  int32_t PlayerX = 0, PlayerY = 0, EyeZ = 0;
  uint8_t Heading = 0;  // the low 8 bits of the number in the file
};

// The one reader of level files, for the loader and for o2vrax-build --check alike.
//
// It reads number by number and line by line, with the rules of the text format: blanks and
// control bytes separate numbers, byte 26 ends the file, a number is at most 32 bytes, and
// only a carriage return (with an optional line feed after it) ends a line. Past the end of
// the file every number reads as 0; MetEnd() tells that this happened, so that the checks can
// refuse a file that ends inside its records. A malformed number or a failed read records a
// result code; Test() raises it.
class TLevelReader {
 public:
  TLevelReader() = default;
  TLevelReader(const TLevelReader&) = delete;
  TLevelReader& operator=(const TLevelReader&) = delete;
  ~TLevelReader();

  // Opens the file for reading only; it must be a regular file, and a FIFO does not block
  // the open. Raises EInOutError on failure.
  void Open(const std::string& name);
  const std::string& Name() const { return name_; }
  // The file's size in bytes, as it was when it was opened.
  int64_t FileSize() const { return size_; }

  // The five header numbers, then the rest of the line; then the test, which raises code 106
  // for a malformed number.
  TLevelHeader ReadHeader();
  // Fields 0..16 of one record, its light, the rest of its line, and the test. Length is left
  // alone.
  void ReadRecord(TSeg& s);
  // FrontLight and BackLight: the two words after field 16 when both stand on its line
  // (separated by blanks and tabs only) and both are numbers; otherwise what follows field 16
  // is a remark and both sides have full light. The range is left to the checks. After the
  // light, the middle texture (ReadMidTex).
  void ReadLights(TSeg& s);
  // MidTex and MidTop: a number after the light fields on the record's line is MidTex (-1 or
  // a word that is no number: none); a number after that is MidTop, which is otherwise the
  // lower of the two ceilings. Without MidTex both stay kNoMidTex and 0.
  void ReadMidTex(TSeg& s);

  int32_t ReadNumber();
  // Skips the rest of the line: up to and including the next CR, and an LF right after it.
  void SkipLine();
  // Raises the first result code recorded since the last test, if any.
  void Test();
  void Close();

  // A number was asked for after the end of the file (and read as 0).
  bool MetEnd() const { return metEnd_; }
  // A line feed without a carriage return before it was read: the file's lines end in LF
  // alone (at least one of them), which the format does not take as a line end.
  bool SawLineFeedAlone() const { return lineFeedAlone_; }

  static constexpr int kMaxNumberBytes = 32;
  static constexpr uint8_t kEndOfFile = 26;

  // Parses one number's text; false when it is malformed.
  static bool ParseNumber(const char* text, int length, int32_t& value);

 private:
  // The next byte without consuming it, or -1 at the end of the file (byte 26 counts).
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    const uint8_t b = buffer_[pos_];
    return b == kEndOfFile ? -1 : b;
  }
  bool Fill();
  // The next word of the current line as a number; false, with no error recorded, at the end
  // of the line or for a word that is no number.
  bool ReadNumberOnLine(int32_t& value);
  // The word that starts at the next byte (above 32), at most kMaxNumberBytes long, parsed.
  bool ReadWord(int32_t& value);
  void Consume(int b) {
    if (b == 10 && (pos_ > 0 ? buffer_[pos_ - 1] : lastOfFill_) != 13) lineFeedAlone_ = true;
    ++pos_;
  }
  void Record(int code) {
    if (result_ == 0) result_ = code;
  }

  int fd_ = -1;
  std::string name_;
  int64_t size_ = 0;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(1 << 16);
  size_t pos_ = 0, end_ = 0;
  bool atEnd_ = false;
  bool metEnd_ = false;
  bool lineFeedAlone_ = false;
  int lastOfFill_ = -1;  // the last byte of the buffer before the current one
  int result_ = 0;
};
