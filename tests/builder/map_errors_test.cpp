// Every kind of bad map is refused with a message that names the map file and the line.
#include "builder_test_util.h"

namespace {

// A good map to break: a room with a pillar, and a den north of it.
const char* const kGood =
    "wall-texture brick 0\n"           // 1
    "flat-texture stone 6\n"           // 2
    "start 32 32 eye 40 heading 0\n"   // 3
    "sector hall\n"                    // 4
    "  floor 0 stone\n"                // 5
    "  ceiling 128 stone\n"            // 6
    "  wall brick\n"                   // 7
    "  0 0\n"                          // 8
    "  0 256\n"                        // 9
    "  96 256\n"                       // 10
    "  160 256\n"                      // 11
    "  256 256\n"                      // 12
    "  256 0\n"                        // 13
    "  0 0\n"                          // 14
    "  hole\n"                         // 15
    "  112 112\n"                      // 16
    "  112 144\n"                      // 17
    "  144 144\n"                      // 18
    "  112 112\n"                      // 19
    "end\n"                            // 20
    "sector den\n"                     // 21
    "  floor 16 stone\n"               // 22
    "  ceiling 96 stone\n"             // 23
    "  wall 2\n"                       // 24
    "  96 256\n"                       // 25
    "  96 384\n"                       // 26
    "  160 384\n"                      // 27
    "  160 256\n"                      // 28
    "  96 256\n"                       // 29
    "end\n";                           // 30

// kGood with line `line` (1-based) replaced by `text` (which may hold several lines, or none).
std::string Edit(int line, const std::string& text) {
  std::string out;
  int n = 0;
  for (size_t at = 0; at < std::string(kGood).size();) {
    // Finds a line end each time, because every line of kGood, the last included, has one.
    const size_t end = std::string(kGood).find('\n', at);
    ++n;
    out += n == line ? text : std::string(kGood).substr(at, end + 1 - at);
    at = end + 1;
  }
  return out;
}

struct TBadMap {
  const char* What;
  std::string Text;
  // Counted in the edited text, not in kGood, so lines added or removed before it shift the
  // number.
  int Line;
  // Part of the problem's text, without the file and line in front of it.
  const char* Message;
};

// The list is built on the first call and kept, so the returned reference stays valid.
const std::vector<TBadMap>& BadMaps() {
  const std::string inner = "sector inner\n floor 0 6\n ceiling 50 6\n wall 0\n 20 60\n 20 80\n 40 80\n 40 60\n 20 60\nend\n";
  static const std::vector<TBadMap> maps = {
      {"outline not closed", Edit(14, ""), 14, "(from line 8) is not closed: repeat its first vertex (0, 0)"},
      {"hole not closed at end", Edit(19, ""), 19, "is not closed"},
      {"no end", Edit(30, ""), 29, "sector 'den' (line 21) has no 'end'"},
      {"two corners", Edit(9, "  0 256\n  0 0\n"), 10, "at least three corners"},
      {"zero-length edge", Edit(9, "  0 256\n  0 256\n"), 10, "repeats the one before it"},
      {"zero-length first edge", Edit(9, "  0 0\n  0 256\n"), 9, "vertex (0, 0) repeats the one before it (an edge of length 0)"},
      {"collinear corners",
       std::string(kGood) + "sector flat\n floor 0 6\n ceiling 50 6\n wall 0\n 300 0\n 310 10\n 320 20\n 300 0\nend\n", 35,
       "the polygon of sector 'flat' encloses no area"},
      {"vertex after closing", Edit(15, "  20 20\n"), 15, "the polygon was closed at line 14"},
      {"options on the closing vertex", Edit(14, "  0 0 wall 1\n"), 14, "takes no options"},
      {"self-intersecting outline", Edit(13, "  -40 100\n"), 12, "sector 'hall' is not a simple polygon"},
      {"hole touching the outline", Edit(17, "  0 144\n"), 16, "sector 'hall' is not a simple polygon"},
      {"hole outside its outline", Edit(15, "  hole\n  -50 -50\n  -50 -40\n  -40 -40\n  -50 -50\n  hole\n"), 15,
       "lies outside the sector's outline"},
      {"crossing sectors", Edit(26, "  96 200\n  120 384\n"), 26, "sector 'hall' and sector 'den' overlap"},
      {"sector inside another", std::string(kGood) + inner, 31, "overlap: one reaches inside the other"},
      {"edge shared in part", Edit(28, "  160 256\n  150 256\n"), 28, "edge shared inconsistently"},
      {"unknown wall texture", Edit(7, "  wall brik\n"), 7, "unknown wall texture 'brik'"},
      {"unknown flat texture", Edit(5, "  floor 0 stones\n"), 5, "unknown flat texture 'stones'"},
      {"wall slot out of range", Edit(1, "wall-texture brick 100\n"), 1, "texture slot 100 is outside 0..99"},
      {"flat slot out of range", Edit(22, "  floor 16 -1\n"), 22, "flat texture slot -1 is outside 0..99"},
      {"edge slot out of range", Edit(10, "  96 256 wall 120\n"), 10, "wall texture slot 120 is outside 0..99"},
      {"light out of range", Edit(7, "  light 256\n  wall brick\n"), 7, "light level 256 is outside 0..255"},
      {"light without a level", Edit(7, "  light\n  wall brick\n"), 7, "light LEVEL"},
      {"light outside a sector", Edit(3, "light 100\n"), 3, "'light' outside a sector"},
      {"start outside every sector", Edit(3, "start 500 32 eye 40 heading 0\n"), 3, "lies outside every sector"},
      {"start inside the pillar", Edit(3, "start 120 130 eye 40 heading 0\n"), 3, "lies outside every sector"},
      {"start on a wall", Edit(3, "start 0 32 eye 40 heading 0\n"), 3, "lies on the boundary of sector 'hall'"},
      {"eye on the floor", Edit(3, "start 32 32 eye 0 heading 0\n"), 3, "eye height 0 is not between"},
      {"coordinate out of range", Edit(13, "  40000 0\n"), 13, "X 40000 is outside -32767..32767"},
      {"height out of range", Edit(6, "  ceiling 32768 stone\n"), 6, "ceiling height 32768 is outside -32767..32767"},
      {"heading out of range", Edit(3, "start 32 32 eye 40 heading 128\n"), 3, "heading 128 is outside 0..127"},
      {"not a whole number", Edit(13, "  256 0.5\n"), 13, "Y '0.5' is not a whole number"},
      {"ceiling not above the floor", Edit(23, "  ceiling 16 stone\n"), 30, "its ceiling 16 must lie above its floor 16"},
      {"floor above the ceiling", Edit(22, "  floor 200 stone\n"), 30, "sector 'den': its ceiling 96 must lie above its floor 200"},
      {"unknown word", Edit(24, "  walls 2\n"), 24, "unknown word 'walls'"},
  };
  return maps;
}

TEST(MapErrors, EachKindOfBadMapIsRefusedWithItsLine) {
  // The unedited map has to build first. Otherwise a fault in it could cause the refusals below,
  // and the cases would say nothing about their edits.
  ASSERT_NO_THROW(BuildLevel(kGood, "good.map"));
  for (const TBadMap& m : BadMaps()) {
    SCOPED_TRACE(m.What);
    // Reaching the line after the build means that no exception came, which is a failure. Only
    // EMapError counts as a refusal; another exception fails the test.
    try {
      BuildLevel(m.Text, "bad.map");
      ADD_FAILURE() << "accepted";
    } catch (const EMapError& e) {
      // One problem has to match in both line and text; others may stand beside it, since a single
      // edit can upset more than one rule.
      bool found = false;
      for (const TMapProblem& p : e.Problems())
        found = found || (p.Line == m.Line && p.Text.find(m.Message) != std::string::npos &&
                          std::string(e.what()).find("bad.map:" + std::to_string(m.Line) + ": error: " + p.Text) !=
                              std::string::npos);
      // On failure this prints the whole message, which shows the line and the words that were
      // reported instead.
      EXPECT_TRUE(found) << e.what();
    }
  }
}

}  // namespace
