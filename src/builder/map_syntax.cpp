// The map file's syntax: one statement per line, "#" starts a comment.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>

#include "map.h"
#include "shown_input.h"
#include "slot_names.h"

// The message is built while the base class is being initialised, which happens before problems_
// takes over the list; the parameter is therefore still full when the loop reads it. Problems are
// separated by line feeds, with none after the last.
EMapError::EMapError(const std::string& file, std::vector<TMapProblem> problems)
    : std::runtime_error([&] {
        std::string text;
        for (const TMapProblem& p : problems)
          text += (text.empty() ? "" : "\n") + file + ":" + std::to_string(p.Line) + ": error: " + p.Text;
        return text;
      }()),
      problems_(std::move(problems)) {}

namespace {

// Parses one text in a single pass. Whether sector_ holds a value decides which words a line may
// begin with, and closed_ tells whether the current loop still takes vertices. The first error
// throws, so no half-read map reaches the caller. Use a parser once: Parse moves the map out.
class TMapParser {
 public:
  explicit TMapParser(const std::string& file) { map_.File = file; }

  TMap Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Counted before comments are cut and blank lines skipped, so that messages give the line an
      // editor shows.
      ++lineNo_;
      if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      std::istringstream words(line);
      tokens_.clear();
      // Splitting at white space also drops the CR of a file with CR LF line ends.
      for (std::string w; words >> w;) tokens_.push_back(w);
      if (!tokens_.empty()) Statement();
    }
    if (sector_) Fail("sector " + QuotedInput(sector_->Name) + " (line " + std::to_string(sector_->Line) + ") has no 'end'");
    // Line numbers begin at 1, so 0 means that no start line was read.
    if (map_.Start.Line == 0) Fail("the map has no 'start' line");
    if (map_.Sectors.empty()) Fail("the map has no sector");
    return std::move(map_);
  }

 private:
  // An empty file fails at its line 1.
  [[noreturn]] void Fail(const std::string& text) { throw EMapError(map_.File, {{std::max(lineNo_, 1), text}}); }

  void Statement() {
    const std::string& k = tokens_[0];
    // An open sector has its own set of words; texture bindings, the start and new sectors must
    // wait for its 'end'.
    if (sector_) {
      if (k == "floor" || k == "ceiling") return Surface(k == "floor");
      if (k == "wall") return SectorWall();
      if (k == "light") return Light();
      if (k == "sky") return Sky();
      if (k == "hole") return Hole();
      if (k == "end") return EndSector();
      if (LooksNumeric(k)) return Vertex();
      Fail("unknown word " + QuotedInput(k) + " in sector " + QuotedInput(sector_->Name) +
           ": expected floor, ceiling, light, sky, wall, a vertex 'X Y', hole or end");
    }
    if (k == "wall-texture" || k == "flat-texture") return TextureName(k == "wall-texture");
    if (k == "start") return Start();
    if (k == "sector") return BeginSector();
    // Words that are valid inside a sector get a message about their place instead of being called
    // unknown.
    if (k == "end" || k == "hole" || k == "floor" || k == "ceiling" || k == "light" || k == "sky" || k == "wall" ||
        LooksNumeric(k))
      Fail(QuotedInput(k) + " outside a sector: begin one with 'sector NAME'");
    Fail("unknown word " + QuotedInput(k) + ": expected wall-texture, flat-texture, start or sector");
  }

  static bool LooksNumeric(const std::string& w) {
    // A lone sign is not numeric, but "-x" counts as a number here so that Number can refuse it
    // with a clearer message.
    return std::isdigit(static_cast<unsigned char>(w[0])) ||
           ((w[0] == '-' || w[0] == '+') && w.size() > 1);
  }

  void Arity(size_t count, const char* usage) {
    if (tokens_.size() != count) Fail(std::string("expected '") + usage + "'");
  }

  int32_t Number(size_t i, const std::string& what, int64_t lo, int64_t hi) {
    if (i >= tokens_.size()) Fail("missing " + what);
    const std::string& w = tokens_[i];
    size_t at = (w[0] == '-' || w[0] == '+') ? 1 : 0;
    // At most ten digits, leading zeros included, keep std::stoll from overflowing. 9999999999
    // still converts and fails the range check; an eleventh digit is refused as not a whole
    // number. The bounds lo and hi must fit in int32_t for the cast at the end.
    bool ok = at < w.size() && w.size() - at <= 10;
    for (size_t j = at; ok && j < w.size(); ++j) ok = std::isdigit(static_cast<unsigned char>(w[j]));
    if (!ok) Fail(what + " " + QuotedInput(w) + " is not a whole number");
    const int64_t v = std::stoll(w);
    if (v < lo || v > hi)
      Fail(what + " " + ShownInput(w) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int32_t>(v);
  }
  int32_t Coordinate(size_t i, const std::string& what) {
    return Number(i, what, -kMapCoordLimit, kMapCoordLimit);
  }

  static bool IsName(const std::string& w) {
    // A name cannot start with a digit or a sign, so it is never mistaken for a slot number in
    // Texture.
    if (!std::isalpha(static_cast<unsigned char>(w[0])) && w[0] != '_') return false;
    for (char c : w)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
  }

  // A texture given by a name bound with wall-texture/flat-texture, or by its slot number.
  int32_t Texture(size_t i, bool wall) {
    const char* kind = wall ? "wall" : "flat";
    if (i >= tokens_.size()) Fail(std::string("missing ") + kind + " texture");
    const std::string& w = tokens_[i];
    if (LooksNumeric(w)) return Number(i, std::string(kind) + " texture slot", 0, kLastTextureSlot);
    // Wall and flat names are kept apart, so one name may be bound once as each. A binding must
    // come before the line that uses it.
    const auto& names = wall ? wallNames_ : flatNames_;
    const auto it = names.find(w);
    if (it == names.end())
      Fail(std::string("unknown ") + kind + " texture " + QuotedInput(w) + ": bind it first with '" + kind +
           "-texture " + ShownInput(w) + " SLOT' or give a slot 0..99");
    return it->second;
  }

  void TextureName(bool wall) {
    Arity(3, wall ? "wall-texture NAME SLOT" : "flat-texture NAME SLOT");
    const std::string& name = tokens_[1];
    if (!IsName(name)) Fail("texture name " + QuotedInput(name) + " must start with a letter");
    auto& names = wall ? wallNames_ : flatNames_;
    if (names.count(name)) Fail("texture name " + QuotedInput(name) + " is bound twice");
    names[name] = Number(2, "texture slot", 0, kLastTextureSlot);
  }

  void Start() {
    if (map_.Start.Line) Fail("a second 'start' line (the first is line " + std::to_string(map_.Start.Line) + ")");
    Arity(7, "start X Y eye Z heading H");
    if (tokens_[3] != "eye" || tokens_[5] != "heading") Fail("expected 'start X Y eye Z heading H'");
    // Values in braces are evaluated from left to right, so the first bad field on the line is the
    // one reported.
    map_.Start = {Coordinate(1, "start X"), Coordinate(2, "start Y"), Coordinate(4, "eye height"),
                  Number(6, "heading", 0, 127), lineNo_};
  }

  void BeginSector() {
    Arity(2, "sector NAME");
    const std::string& name = tokens_[1];
    if (!IsName(name)) Fail("sector name " + QuotedInput(name) + " must start with a letter");
    if (const auto it = sectorLines_.find(name); it != sectorLines_.end())
      Fail("sector name " + QuotedInput(name) + " is used twice (first at line " + std::to_string(it->second) + ")");
    sectorLines_[name] = lineNo_;
    sector_.emplace();
    sector_->Name = name;
    sector_->Line = lineNo_;
    // The outline's loop exists from the start, so Vertex and RequireClosed can rely on
    // Loops.back().
    sector_->Loops.push_back({});
    sector_->Loops.back().Line = lineNo_;
    // These are cleared so that a sector cannot pass Vertex's check on the strength of the
    // previous sector's lines.
    floorSet_ = ceilingSet_ = false;
    defaultStyle_.reset();
  }

  void Surface(bool floor) {
    Arity(3, floor ? "floor HEIGHT FLAT" : "ceiling HEIGHT FLAT");
    const int32_t h = Coordinate(1, floor ? "floor height" : "ceiling height");
    const int32_t tex = Texture(2, false);
    // Floor and ceiling may come in either order, so their heights are compared only in EndSector.
    if (floor) {
      sector_->Floor = h, sector_->FloorTex = tex, floorSet_ = true;
    } else {
      sector_->Ceiling = h, sector_->CeilTex = tex, ceilingSet_ = true;
    }
  }

  void Light() {
    Arity(2, "light LEVEL");
    sector_->Light = Number(1, "light level", 0, 255);
  }

  void Sky() {
    Arity(2, "sky ceiling|floor");
    if (tokens_[1] == "ceiling") sector_->SkyCeiling = true;
    else if (tokens_[1] == "floor") sector_->SkyFloor = true;
    else Fail("expected 'sky ceiling' or 'sky floor', not " + QuotedInput("sky " + tokens_[1]));
  }

  // "wall TEX [xoff N] [yoff N] [mid TEX] [midtop N]" from token i on, over a starting style.
  TEdgeStyle Style(size_t i, TEdgeStyle style) {
    // Options come in pairs of word and value; a missing value is caught by Texture or Coordinate,
    // and a repeated option takes the last value. For the vertex line "0 64 xoff 16 mid 5", read
    // from token 2, TexX becomes 16 and MidTex 5, while the wall texture stays that of the
    // starting style.
    while (i < tokens_.size()) {
      const std::string& w = tokens_[i];
      if (w == "wall") {
        style.WallTex = Texture(i + 1, true);
      } else if (w == "xoff") {
        style.TexX = Coordinate(i + 1, "xoff");
      } else if (w == "yoff") {
        style.TexY = Coordinate(i + 1, "yoff");
      } else if (w == "mid") {
        style.MidTex = Texture(i + 1, true);
      } else if (w == "midtop") {
        style.MidTop = Coordinate(i + 1, "midtop");
      } else {
        Fail("unknown edge option " + QuotedInput(w) + ": expected wall TEX, xoff N, yoff N, mid TEX or midtop N");
      }
      i += 2;
    }
    return style;
  }

  void SectorWall() {
    // Vertices copy the style when they are read, so a later 'wall' line would not reach the
    // earlier ones.
    if (!sector_->Loops[0].Points.empty()) Fail("the sector's 'wall' line must come before its first vertex");
    // Reading starts at token 0 because the word "wall" is itself the first option.
    defaultStyle_ = loopStyle_ = Style(0, {});
  }

  void Vertex() {
    if (!floorSet_ || !ceilingSet_ || !defaultStyle_)
      Fail("sector " + QuotedInput(sector_->Name) + " needs its floor, ceiling and wall lines before the first vertex");
    TLoop& loop = sector_->Loops.back();
    if (closed_)
      Fail("the polygon was closed at line " + std::to_string(closedLine_) +
           "; begin a pillar or other cut-out with 'hole'");
    const TPoint p{Coordinate(0, "X"), Coordinate(1, "Y")};
    // Tested before the closing check, so a second vertex equal to the first counts as a repeat
    // and not as a closed polygon.
    if (!loop.Points.empty() && p == loop.Points.back())
      Fail("vertex " + PointText(p) + " repeats the one before it (an edge of length 0)");
    if (!loop.Points.empty() && p == loop.Points[0]) {
      if (tokens_.size() > 2) Fail("the vertex that closes the polygon starts no edge and takes no options");
      if (loop.Points.size() < 3) Fail("a polygon needs at least three corners");
      closed_ = true;
      closedLine_ = lineNo_;
      return;
    }
    loop.Points.push_back(p);
    // Options on a vertex line affect only the edge that starts there; loopStyle_ is passed by
    // value and stays unchanged.
    loop.Styles.push_back(Style(2, loopStyle_));
    loop.Lines.push_back(lineNo_);
  }

  void RequireClosed() {
    const TLoop& loop = sector_->Loops.back();
    // The empty loop must be refused first, as the next message reads Lines[0] and Points[0].
    if (loop.Points.empty()) Fail(std::string(loop.Hole ? "hole" : "sector " + QuotedInput(sector_->Name)) + " has no vertices");
    if (!closed_)
      Fail("the polygon of sector " + QuotedInput(sector_->Name) + " (from line " + std::to_string(loop.Lines[0]) +
           ") is not closed: repeat its first vertex " + PointText(loop.Points[0]) + " to close it");
  }

  void Hole() {
    // This checks the loop before the hole, so it must run before the new loop is added.
    RequireClosed();
    // Starts from the sector's style, so options of one hole do not carry over to the next.
    loopStyle_ = Style(1, *defaultStyle_);
    closed_ = false;
    sector_->Loops.push_back({});
    sector_->Loops.back().Hole = true;
    sector_->Loops.back().Line = lineNo_;
  }

  void EndSector() {
    Arity(1, "end");
    RequireClosed();
    closed_ = false;
    // Equal heights are refused too: a sector must have some height.
    if (sector_->Ceiling <= sector_->Floor)
      Fail("sector " + QuotedInput(sector_->Name) + ": its ceiling " + std::to_string(sector_->Ceiling) +
           " must lie above its floor " + std::to_string(sector_->Floor));
    map_.Sectors.push_back(std::move(*sector_));
    // Moving the sector out leaves the optional still holding a value; without the reset the next
    // line would be read as part of this sector.
    sector_.reset();
  }

  TMap map_;
  int lineNo_ = 0;
  std::vector<std::string> tokens_;
  std::map<std::string, int32_t> wallNames_, flatNames_;
  std::map<std::string, int> sectorLines_;
  std::optional<TSector> sector_;
  // Empty until the sector's 'wall' line is read, which is how Vertex knows that the line is
  // missing.
  std::optional<TEdgeStyle> defaultStyle_;
  TEdgeStyle loopStyle_;  // the sector's style, or the one its current hole line gives
  bool floorSet_ = false, ceilingSet_ = false;
  bool closed_ = false;
  int closedLine_ = 0;
};

}  // namespace

TMap ParseMap(const std::string& text, const std::string& file) { return TMapParser(file).Parse(text); }
