// The things file and the sprite file: their readers and writers side by side.
#include "things_format.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "asset_reader.h"
#include "errors.h"
#include "file_layer.h"

namespace {

// Builds the report twice, with the file name in the text and without it. It never returns, so
// code after a refusal may rely on the refused condition being false.
[[noreturn]] void Refuse(const char* kind, const std::string& file, const std::string& detail) {
  throw EStartupError(std::string(kind) + ": " + file + ": " + detail, file, std::string(kind) + ": " + detail);
}

[[noreturn]] void RefuseThings(const std::string& file, const std::string& detail) { Refuse("Invalid things", file, detail); }
[[noreturn]] void RefuseSprites(const std::string& file, const std::string& detail) { Refuse("Invalid sprites", file, detail); }

// The fields of one line, split at blanks and tabs.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // A run of separators counts as one, and blanks at the end of a line leave no empty field
    // behind; a blank line gives an empty list.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Both bounds are inclusive.
struct TFieldRule {
  const char* Name;
  int64_t Min, Max;
};
// The order must match the field pointers in ParseThings. The Picture limit is only the format's
// ceiling; LoadThings compares it with the sets really loaded. A Flags maximum of 1 refuses every
// bit but bit 0.
constexpr TFieldRule kThingFields[5] = {{"X", -(int64_t{1} << 30), int64_t{1} << 30},
                                        {"Y", -(int64_t{1} << 30), int64_t{1} << 30},
                                        {"Angle", 0, 359},
                                        {"Picture", 0, kMaxPictureSets - 1},
                                        {"Flags", 0, kThingHangs}};

int32_t ThingField(const std::string& text, const TFieldRule& rule, const std::string& file, int line) {
  // Parsed in 64 bits so that a number such as 3000000000 is reported as outside its range, not as
  // no integer.
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  const std::string where = "line " + std::to_string(line) + ": " + rule.Name + " ";
  // from_chars stops without an error at the first character it can't use, so "12x" is caught only
  // by comparing the end pointer.
  if (ec != std::errc() || end != text.data() + text.size()) RefuseThings(file, where + "'" + text.substr(0, 40) + "' is no integer");
  if (v < rule.Min || v > rule.Max)
    RefuseThings(file, where + std::to_string(v) + " is outside " + std::to_string(rule.Min) + ".." + std::to_string(rule.Max));
  return static_cast<int32_t>(v);
}

// A little-endian cursor over the sprite file that refuses to read past its end.
class TCursor {
 public:
  // Only references are kept: the bytes and the file name must outlive the cursor.
  TCursor(const std::vector<uint8_t>& bytes, const std::string& file) : b_(bytes), file_(file) {}
  void Need(size_t n, const char* what) const {
    // at_ never passes the size, so this subtraction can't wrap, whereas at_ + n could for a huge
    // n.
    if (b_.size() - at_ < n)
      RefuseSprites(file_, std::string("the file ends in ") + what + " at offset " + std::to_string(at_));
  }
  int32_t U16(const char* what) {
    Need(2, what);
    const int32_t v = b_[at_] | (b_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  int32_t S16(const char* what) {
    const int32_t v = U16(what);
    // Two's complement by hand: 65533 becomes -3, and 32768 becomes -32768.
    return v >= 32768 ? v - 65536 : v;
  }
  int32_t U8(const char* what) {
    Need(1, what);
    return b_[at_++];
  }
  // The pointer leads into the cursor's own buffer, so it is good only while that buffer stays
  // unchanged.
  const uint8_t* Take(size_t n, const char* what) {
    Need(n, what);
    const uint8_t* p = b_.data() + at_;
    at_ += n;
    return p;
  }
  size_t At() const { return at_; }
  size_t Left() const { return b_.size() - at_; }

 private:
  const std::vector<uint8_t>& b_;
  const std::string& file_;
  size_t at_ = 0;
};

TSpritePicture ReadPicture(TCursor& c, const std::string& file, const std::string& which) {
  TSpritePicture p;
  p.Width = c.U16("a picture's header");
  p.Height = c.U16("a picture's header");
  p.Left = c.S16("a picture's header");
  p.Top = c.S16("a picture's header");
  // Checked before the sides are multiplied, which bounds one picture to 1024 x 1024 pixels; Take
  // then confirms that many bytes exist before any are copied.
  if (p.Width < 1 || p.Width > kMaxSpriteSide || p.Height < 1 || p.Height > kMaxSpriteSide)
    RefuseSprites(file, which + ": " + std::to_string(p.Width) + " x " + std::to_string(p.Height) +
                            " is outside 1..1024 a side");
  const size_t n = static_cast<size_t>(p.Width) * static_cast<size_t>(p.Height);
  const uint8_t* pixels = c.Take(n, "a picture's pixels");
  p.Pixels.assign(pixels, pixels + n);
  return p;
}

// Low byte first, the order U16 reads. Bits above the sixteenth are dropped, so -3 goes out as FD
// FF and S16 gives -3 back.
void Put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

// Reads the lines one by one; the header must come first, every other line that is not blank
// or a remark holds exactly the five fields.
std::vector<TThing> ParseThings(const std::string& text, const std::string& file) {
  std::vector<TThing> things;
  bool header = false;
  int lineNo = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    // A last line without a line feed still counts: at then becomes size + 1, which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // Blank lines and remarks are counted too, so reported numbers match the file as an editor
    // shows it.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!header) {
      // The match is exact once a CR is removed. This test only ever sees the first line, hence
      // the fixed number in the report.
      if (line != kThingsHeader) RefuseThings(file, std::string("line 1 is not the header '") + kThingsHeader + "'");
      header = true;
      continue;
    }
    const std::vector<std::string> f = Fields(line);
    // The emptiness test must come first, because f[0] needs a field. Testing the first field
    // instead of the first column lets a remark be indented.
    if (f.empty() || f[0][0] == '#') continue;
    if (f.size() != 5)
      RefuseThings(file, "line " + std::to_string(lineNo) + " has " + std::to_string(f.size()) +
                             " fields, not the five of X Y Angle Picture Flags");
    // Tested before adding, so exactly kMaxThings things pass and the next one is refused.
    if (things.size() == static_cast<size_t>(kMaxThings))
      RefuseThings(file, "more than " + std::to_string(kMaxThings) + " things");
    TThing t;
    int32_t* fields[5] = {&t.X, &t.Y, &t.Angle, &t.Picture, &t.Flags};
    for (int i = 0; i < 5; ++i) *fields[i] = ThingField(f[i], kThingFields[i], file, lineNo);
    things.push_back(t);
  }
  // Reached without a header only for empty text, since even a blank first line is refused above.
  if (!header) RefuseThings(file, "the file is empty: it needs the header line");
  return things;
}

// Writes the fields in the order of kThingFields, so things within the limits come back equal from
// ParseThings.
std::string ThingsText(const std::vector<TThing>& things) {
  std::string text = std::string(kThingsHeader) + "\n";
  for (const TThing& t : things)
    text += std::to_string(t.X) + " " + std::to_string(t.Y) + " " + std::to_string(t.Angle) + " " +
            std::to_string(t.Picture) + " " + std::to_string(t.Flags) + "\n";
  return text;
}

std::vector<TPictureSet> DecodeSprites(const std::vector<uint8_t>& bytes, const std::string& file) {
  TCursor c(bytes, file);
  const uint8_t* magic = c.Take(sizeof kSpriteMagic, "the magic");
  // Compared by length because kSpriteMagic is eight characters with no terminating zero.
  if (std::memcmp(magic, kSpriteMagic, sizeof kSpriteMagic) != 0) RefuseSprites(file, "no sprite file: the magic is not O2SPRITE");
  const int32_t version = c.U16("the header");
  if (version != kSpriteVersion) RefuseSprites(file, "version " + std::to_string(version) + " is not 1");
  const int32_t count = c.U16("the header");
  if (count > kMaxPictureSets)
    RefuseSprites(file, std::to_string(count) + " picture sets, more than " + std::to_string(kMaxPictureSets));
  std::vector<TPictureSet> sets(static_cast<size_t>(count));
  for (int32_t s = 0; s < count; ++s) {
    const std::string which = "picture set " + std::to_string(s);
    const int32_t frames = c.U8("a set's header");
    const int32_t rotations = c.U8("a set's header");
    if (frames != 1) RefuseSprites(file, which + ": " + std::to_string(frames) + " frames, not 1");
    if (rotations != 1 && rotations != 8)
      RefuseSprites(file, which + ": " + std::to_string(rotations) + " rotations, neither 1 nor 8");
    for (int32_t r = 0; r < rotations; ++r)
      sets[static_cast<size_t>(s)].Rotations.push_back(ReadPicture(c, file, which + " rotation " + std::to_string(r)));
  }
  if (c.Left() != 0) RefuseSprites(file, std::to_string(c.Left()) + " bytes follow the last picture at offset " + std::to_string(c.At()));
  return sets;
}

// Mirrors DecodeSprites field by field and checks nothing: the caller keeps counts, sides and
// rotations within the format's limits, and each Pixels must hold Width x Height bytes.
std::vector<uint8_t> EncodeSprites(const std::vector<TPictureSet>& sets) {
  std::vector<uint8_t> out(kSpriteMagic, kSpriteMagic + sizeof kSpriteMagic);
  Put16(out, kSpriteVersion);
  Put16(out, static_cast<int32_t>(sets.size()));
  for (const TPictureSet& s : sets) {
    out.push_back(1);
    out.push_back(static_cast<uint8_t>(s.Rotations.size()));
    for (const TSpritePicture& p : s.Rotations) {
      Put16(out, p.Width);
      Put16(out, p.Height);
      Put16(out, p.Left & 0xFFFF);
      Put16(out, p.Top & 0xFFFF);
      out.insert(out.end(), p.Pixels.begin(), p.Pixels.end());
    }
  }
  return out;
}

void LoadThings(std::vector<TThing>& things, std::vector<TPictureSet>& sprites, const std::filesystem::path& dir) {
  // Cleared first, so a missing things file leaves both lists empty. If the sprite file is refused
  // later, things is already filled while sprites is still empty.
  things.clear();
  sprites.clear();
  const std::string thingsFile = AssetPath(dir, kThingsFile);
  const std::string spritesFile = AssetPath(dir, kSpritesFile);
  struct stat st {};
  // Only ENOENT counts as absent. lstat doesn't follow links, so a dangling link goes on to the
  // read instead of passing for a level without things.
  if (::lstat(thingsFile.c_str(), &st) != 0 && errno == ENOENT) return;
  things = ParseThings(ReadWholeFile(thingsFile, kMaxTextFileBytes), thingsFile);
  // A things file with no things in it needs no sprite file.
  if (things.empty()) return;
  sprites = DecodeSprites(ReadWholeFileBytes(spritesFile, kMaxSpriteFileBytes), spritesFile);
  for (size_t i = 0; i < things.size(); ++i)
    if (static_cast<size_t>(things[i].Picture) >= sprites.size())
      RefuseThings(thingsFile, "thing " + std::to_string(i) + " shows picture set " + std::to_string(things[i].Picture) +
                                   ", but " + spritesFile + " holds " + std::to_string(sprites.size()));
}
