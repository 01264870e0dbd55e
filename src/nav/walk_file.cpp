#include "walk_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "atomic_file.h"
#include "errors.h"
#include "file_layer.h"
#include "shown_input.h"

namespace {

[[noreturn]] void FailAt(const std::string& name, int64_t line, const std::string& what) {
  throw EWalkError(name + ":" + std::to_string(line) + ": " + what);
}

// "o2vrax-walk 1 rate=N level=NAME"; the name is the rest of the line and may hold blanks.
void ParseHeader(const std::string& line, const std::string& name, TWalk& walk) {
  const std::string magic = std::string(kWalkMagic) + " ";
  if (line.rfind(magic, 0) != 0) FailAt(name, 1, "not a walk file: the first line must start with '" + magic + "'");
  size_t pos = magic.size();
  const size_t versionEnd = line.find(' ', pos);
  const std::string version = line.substr(pos, versionEnd == std::string::npos ? std::string::npos : versionEnd - pos);
  // The version is compared as text, so "01" is refused although its value is 1.
  if (version != std::to_string(kWalkVersion))
    FailAt(name, 1, "walk file version " + QuotedInput(version) + " is not supported (this program reads version " +
                        std::to_string(kWalkVersion) + ")");
  // When the line ends right after the blank, versionEnd + 1 equals its size, which compare
  // accepts and reports as a mismatch.
  if (versionEnd == std::string::npos || line.compare(versionEnd + 1, 5, "rate=") != 0)
    FailAt(name, 1, "the header needs 'rate=PASSES_PER_SECOND' after the version");
  // Skips the blank and the five characters of "rate=". In "o2vrax-walk 1 rate=60 level=a.bsp" the
  // version is at 12, versionEnd is 13, the rate starts at 19, rateEnd is 21 and the name starts
  // at 28.
  pos = versionEnd + 6;
  const size_t rateEnd = line.find(' ', pos);
  const std::string rate = line.substr(pos, rateEnd == std::string::npos ? std::string::npos : rateEnd - pos);
  int32_t r = -1;
  const auto [ptr, ec] = std::from_chars(rate.data(), rate.data() + rate.size(), r);
  if (rate.empty() || ec != std::errc() || ptr != rate.data() + rate.size() || r < 0 || r > kMaxWalkRate)
    FailAt(name, 1, "rate " + QuotedInput(rate) + " is not a pass rate of 0 to " + std::to_string(kMaxWalkRate));
  if (rateEnd == std::string::npos || line.compare(rateEnd + 1, 6, "level=") != 0)
    FailAt(name, 1, "the header needs 'level=LEVEL_FILE' after the rate");
  walk.Rate = r;
  walk.LevelName = line.substr(rateEnd + 7);
  if (walk.LevelName.empty()) FailAt(name, 1, "the header names no level file");
}

}  // namespace

TWalk ParseWalk(std::istream& in, const std::string& name) {
  TWalk walk;
  std::string line;
  int64_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline removes the LF but leaves the CR of a CR LF ending, which would otherwise end up in
    // the level name or make the last number of a pass malformed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      ParseHeader(line, name, walk);
      continue;
    }
    std::string error;
    const std::optional<TViewer> v = ParseView(line, error);
    if (!v) FailAt(name, number, line.empty() ? "an empty line where a pass X,Y,Z,HEADING,SHIFT was expected" : error);
    walk.Passes.push_back(*v);
  }
  // A read error ends the loop just as the end of the text does, so it is checked first; otherwise
  // it could pass for an empty file or a shorter walk.
  if (in.bad()) throw EWalkError(name + ": read error");
  if (number == 0) throw EWalkError(name + ": empty file, not a walk");
  if (walk.Passes.empty()) throw EWalkError(name + ": the walk has no passes");
  return walk;
}

TWalk ReadWalk(const std::string& file) {
  std::istringstream in(ReadWalkText(file));
  return ParseWalk(in, file);
}

std::string ReadWalkText(const std::string& file) {
  try {
    return ReadWholeFile(file, kMaxTextFileBytes);
  } catch (const EInOutError& e) {
    throw EWalkError(file + ": " + e.Message());
  }
}

std::string WalkHeader(const std::string& levelName, int32_t rate) {
  return std::string(kWalkMagic) + " " + std::to_string(kWalkVersion) + " rate=" + std::to_string(rate) +
         " level=" + levelName;
}

void WriteWalk(std::ostream& out, const TWalk& walk) {
  out << WalkHeader(walk.LevelName, walk.Rate) << "\n";
  for (const TViewer& v : walk.Passes) out << FormatView(v) << "\n";
}

std::string WalkLevelName(const std::string& levelFile) {
  return std::filesystem::path(levelFile).filename().string();
}

std::string WalkLevelWarning(const std::string& walkFile, const TWalk& walk, const std::string& levelFile) {
  const std::string level = WalkLevelName(levelFile);
  // Only last path components are compared, so the same level file name in another directory gives
  // no warning.
  if (walk.LevelName == level) return {};
  return "warning: " + ShownInput(walkFile) + " was recorded on " + ShownInput(walk.LevelName) + ", playing it on " +
         ShownInput(level);
}

// The atomic writer's temporary file is created at once, so that an unwritable place fails
// before the walk starts.
TWalkRecorder::TWalkRecorder(const std::string& file, const std::string& levelName, int32_t rate) : File_(file) {
  try {
    Out_ = std::make_unique<TAtomicFile>(file);
  } catch (const EInOutError& e) {
    throw EWalkError(file + ": cannot record a walk here: " + e.Message());
  }
  Temp_ = Out_->TemporaryName();
  // The header is flushed at once, so it stands in the temporary file ahead of any pass.
  Pending_ = WalkHeader(levelName, rate) + "\n";
  Flush();
}

// A recorder given up without Finish leaves what it flushed, a walk that plays as far as it
// got.
TWalkRecorder::~TWalkRecorder() {
  // Out_ is null after Finish or a failure, and then there is no temporary file left to keep.
  if (Out_) Out_->Keep();
}

void TWalkRecorder::Fail(const EInOutError& e) {
  Out_.reset();  // the atomic writer has removed its temporary file
  throw EWalkError(File_ + ": recording failed: " + e.Message());
}

void TWalkRecorder::Add(const TViewer& pass) {
  if (!Out_) return;
  Pending_ += FormatView(pass) + "\n";
  // Counts passes as they are added, including those not flushed yet.
  ++Passes_;
}

void TWalkRecorder::Flush() {
  if (!Out_) return;
  try {
    Out_->Write(Pending_.data(), Pending_.size());
    // Cleared once written, so the next flush does not write the same passes again.
    Pending_.clear();
    Out_->Sync();
  } catch (const EInOutError& e) {
    Fail(e);
  }
}

void TWalkRecorder::Finish() {
  if (!Out_) return;
  // A failed flush throws out of Finish here, so Commit is not reached with passes missing.
  Flush();
  try {
    Out_->Commit();
  } catch (const EInOutError& e) {
    Fail(e);
  }
  Out_.reset();
}

std::string NextFreeWalkFile(const std::string& dir) {
  for (int n = 0; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "o2vrax-walk-%04d.txt", n);
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    std::error_code ec;
    // A name whose existence cannot be determined counts as taken, so a directory that cannot be
    // examined ends in the empty result.
    if (!std::filesystem::exists(p, ec) && !ec) return p.string();
  }
  return {};
}
