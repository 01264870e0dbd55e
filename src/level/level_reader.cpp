/*
 * Turns the bytes of a level file into header and record numbers through one refillable buffer.
 * ReadHeader and ReadRecord take words from it by way of Peek and Consume, and ParseNumber
 * converts them. Malformed numbers and failed reads are noted in result_ and thrown by Test once
 * the header or record is done, while input that runs out reads as 0 and sets metEnd_. Open must
 * come first, then ReadHeader, then one ReadRecord for each record in file order.
 */
#include "level_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "errors.h"
#include "file_layer.h"

TLevelReader::~TLevelReader() {
  if (fd_ >= 0) ::close(fd_);
}

void TLevelReader::Open(const std::string& name) {
  name_ = name;
  fd_ = OpenRegularFile(name, TFileMode::ReadOnly, &size_);
  if (fd_ < 0) throw EInOutError(ResultCodeFromErrno(errno, name), name);
}

TLevelHeader TLevelReader::ReadHeader() {
  TLevelHeader h;
  h.SegCount = ReadNumber();
  h.PlayerX = ReadNumber();
  h.PlayerY = ReadNumber();
  h.EyeZ = ReadNumber();
  h.Heading = static_cast<uint8_t>(ReadNumber());
  SkipLine();
  Test();
  return h;
}

void TLevelReader::ReadRecord(TSeg& s) {
  for (int f = 0; f < kSegFileFieldCount; ++f) *SegField(s, f) = ReadNumber();
  ReadLights(s);
  SkipLine();
  Test();
}

void TLevelReader::ReadLights(TSeg& s) {
  int32_t front = 0, back = 0;
  s.MidTex = kNoMidTex;
  s.MidTop = 0;
  // Read into locals, so a line with one number followed by a remark leaves full light on both
  // sides rather than a half-set pair.
  if (ReadNumberOnLine(front) && ReadNumberOnLine(back)) {
    s.FrontLight = front;
    s.BackLight = back;
    ReadMidTex(s);
  } else {
    s.FrontLight = s.BackLight = kFullLight;
  }
}

void TLevelReader::ReadMidTex(TSeg& s) {
  int32_t mid = 0, top = 0;
  if (!ReadNumberOnLine(mid) || mid == kNoMidTex) return;
  s.MidTex = mid;
  s.MidTop = ReadNumberOnLine(top) ? top : std::min(s.FrontCeiling, s.BackCeiling);
}

bool TLevelReader::ReadNumberOnLine(int32_t& value) {
  int b = Peek();
  while (b == ' ' || b == '\t') {
    Consume(b);
    b = Peek();
  }
  if (b <= 32) return false;  // the end of the line (or of the file), or a control byte
  return ReadWord(value);
}

bool TLevelReader::ReadWord(int32_t& value) {
  char text[kMaxNumberBytes];
  int length = 0;
  for (int b = Peek(); length < kMaxNumberBytes && b > 32; b = Peek()) {
    text[length++] = static_cast<char>(b);
    Consume(b);
  }
  return ParseNumber(text, length, value);
}

bool TLevelReader::Fill() {
  if (atEnd_) return false;
  // Saved before the read overwrites the buffer, so that Consume can still see a CR that ended the
  // old buffer when the new one starts with its LF.
  if (end_ > 0) lastOfFill_ = buffer_[end_ - 1];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A failed read ends the file too; its code is raised at the next test.
      if (n < 0) Record(ResultCodeFromErrno(errno, name_));
      atEnd_ = true;
      return false;
    }
    pos_ = 0;
    end_ = static_cast<size_t>(n);
    return true;
  }
}

int32_t TLevelReader::ReadNumber() {
  int b = Peek();
  // Line ends count as separators here, so a record's fields may spread over several lines;
  // ReadNumberOnLine stops at them instead.
  while (b >= 0 && b <= 32) {
    Consume(b);
    b = Peek();
  }
  if (b < 0) {
    metEnd_ = true;
    return 0;
  }
  int32_t value = 0;
  if (!ReadWord(value)) {
    Record(106);
    return 0;
  }
  return value;
}

void TLevelReader::SkipLine() {
  for (int b = Peek(); b >= 0; b = Peek()) {
    Consume(b);
    if (b == 13) {
      if (Peek() == 10) Consume(10);
      return;
    }
  }
}

void TLevelReader::Test() {
  if (result_ != 0) {
    const int code = result_;
    result_ = 0;
    throw EInOutError(code, name_);
  }
}

void TLevelReader::Close() {
  const int fd = fd_;
  // Cleared before the close, so that the destructor does not close the descriptor again when this
  // throws.
  fd_ = -1;
  if (::close(fd) != 0) throw EInOutError(ResultCodeFromErrno(errno, name_), name_);
}

bool TLevelReader::ParseNumber(const char* text, int length, int32_t& value) {
  int i = 0;
  if (length > 0 && text[0] == '$') {
    if (length == 1) return false;
    uint64_t v = 0;
    for (i = 1; i < length; ++i) {
      const char c = text[i];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else return false;
      v = v * 16 + static_cast<uint64_t>(digit);
      // Tested after each digit, so v cannot overflow however many digits follow. $FFFFFFFF passes
      // and becomes -1.
      if (v > 0xFFFFFFFFu) return false;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(v));  // two's complement
    return true;
  }
  bool negative = false;
  if (length > 0 && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == length) return false;
  int64_t v = 0;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // The limit applies before the sign, so -2147483647 is the lowest decimal number accepted;
    // -2147483648 can only be written as $80000000.
    if (v > 2147483647) return false;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return true;
}
