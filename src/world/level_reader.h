#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads a level file number by number and line by line, with the rules of its text format:
// blanks and control bytes separate numbers, byte 26 ends the file, a number is at most
// 32 bytes, and only a carriage return (with an optional line feed after it) ends a line.
// A malformed number or a failed read records a result code; Test() raises it.
class TLevelReader {
 public:
  TLevelReader() = default;
  TLevelReader(const TLevelReader&) = delete;
  TLevelReader& operator=(const TLevelReader&) = delete;
  ~TLevelReader();

  // Opens the file for reading only; raises EInOutError on failure.
  void Open(const std::string& name);
  int32_t ReadNumber();
  // Skips the rest of the line: up to and including the next CR, and an LF right after it.
  void SkipLine();
  // Raises the first result code recorded since the last test, if any.
  void Test();
  void Close();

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
  void Record(int code) {
    if (result_ == 0) result_ = code;
  }

  int fd_ = -1;
  std::string name_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(1 << 16);
  size_t pos_ = 0, end_ = 0;
  bool atEnd_ = false;
  int result_ = 0;
};
