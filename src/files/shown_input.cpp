/*
 * Makes input fit to print in a message. ShownInput cuts long text first; EscapedText then walks
 * each piece, copying printable ASCII and the UTF-8 characters that PrintingCharacterAt accepts,
 * and turning what does not print into hex escapes. Because cutting comes before escaping, the
 * limits count input bytes and the result can be longer.
 */
#include "shown_input.h"

#include <cstdint>

namespace {

constexpr size_t kHeadBytes = 56;
constexpr size_t kTailBytes = 16;

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at `at` that prints (U+00A0 and above, no
// surrogate, at most U+10FFFF), or 0.
size_t PrintingCharacterAt(std::string_view text, size_t at) {
  const auto b = static_cast<uint8_t>(text[at]);
  const size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // Keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. E2 82 AC starts as
  // 2, becomes 0x82, then 0x20AC.
  uint32_t code = b & (0x3F >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<uint8_t>(text[at + i]);
    if (!IsContinuation(c)) return 0;
    code = code << 6 | (c & 0x3F);
  }
  // The smallest code for each length; a lower one is an overlong form, such as E0 80 AF, which
  // decodes to 0x2F.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code >= 0xA0 ? length : 0;
}

// Moves `at` back to the start of the character it falls in.
size_t CharacterStart(std::string_view text, size_t at) {
  while (at > 0 && at < text.size() && IsContinuation(static_cast<uint8_t>(text[at]))) --at;
  return at;
}

}  // namespace

std::string EscapedText(std::string_view text, bool wholeMessage) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      if (b == '\\' && !wholeMessage) out += '\\';
      out += static_cast<char>(b);
      ++i;
    } else if (wholeMessage && (b == '\n' || b == '\t')) {
      out += static_cast<char>(b);
      ++i;
    } else if (const size_t length = b >= 0x80 ? PrintingCharacterAt(text, i) : 0; length > 0) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      ++i;
    }
  }
  return out;
}

std::string ShownInput(std::string_view text) {
  if (text.size() <= kShownInputBytes) return EscapedText(text);
  const size_t head = CharacterStart(text, kHeadBytes);
  // For 100 ASCII bytes the head is bytes 0 to 55 and the tail starts at 84, so 28 are dropped.
  const size_t tail = CharacterStart(text, text.size() - kTailBytes);
  return EscapedText(text.substr(0, head)) + "..." + EscapedText(text.substr(tail));
}

std::string QuotedInput(std::string_view text) { return "'" + ShownInput(text) + "'"; }
