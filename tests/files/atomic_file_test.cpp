// The atomic writer: a file is either written whole or left as it was, with no leftovers.
#include "atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "errors.h"
#include "file_size_limit.h"

namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/o2vrax-atomic-XXXXXX";
    dir_ = mkdtemp(templ);
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0755);
    fs::remove_all(dir_);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the directory other than the expected ones: temporary files left behind.
  std::vector<std::string> Leftovers(const std::vector<std::string>& expected) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
    }
    return out;
  }
  fs::path dir_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOne) {
  const std::string name = (dir_ / "out.bin").string();
  WriteFileAtomically(name, std::string("first"));
  EXPECT_EQ(Read(name), "first");
  const std::string big(300000, 'x');
  WriteFileAtomically(name, big);
  EXPECT_EQ(Read(name), big);
  WriteFileAtomically(name, std::string());
  EXPECT_EQ(Read(name), "");
  EXPECT_EQ(Leftovers({"out.bin"}), std::vector<std::string>{});
  // The mode of an ordinary creation, not the private one of a temporary file.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(name).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileAndNoPartialOne) {
  const std::string name = (dir_ / "out.bin").string();
  const std::string big(300000, 'y');
  struct TCase {
    const char* What;
    std::function<void()> Arrange;
    std::string Name;
    rlim_t SizeLimit;
    int Code;
    std::vector<std::string> Remaining;
  };
  const TCase cases[] = {
      {"no room for the whole file", [] {}, name, 100000, 27, {"out.bin"}},
      {"a directory in the file's place", [&] { fs::create_directory(dir_ / "taken"); }, (dir_ / "taken").string(),
       RLIM_INFINITY, 5, {"out.bin", "taken"}},
      {"a directory that does not exist", [] {}, (dir_ / "missing" / "out.bin").string(), RLIM_INFINITY, 3,
       {"out.bin", "taken"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileAtomically(name, std::string("old contents"));
    c.Arrange();
    try {
      TFileSizeLimit limit(c.SizeLimit);
      WriteFileAtomically(c.Name, big);
      ADD_FAILURE() << "written";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Code(), c.Code) << e.what();
      EXPECT_EQ(e.File(), c.Name);
    }
    EXPECT_EQ(Read(name), "old contents");
    EXPECT_EQ(Leftovers(c.Remaining), std::vector<std::string>{});
  }
}

TEST_F(AtomicFile, WhatIsNoRegularFileIsNeverReplaced) {
  // Renaming over a device would replace it with a plain file.
  const std::string data(10, 'z');
  for (const char* device : {"/dev/null", "/dev/full"}) {
    try {
      WriteFileAtomically(device, data);
      ADD_FAILURE() << device << " replaced";
    } catch (const EInOutError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("I/O error 5: File access denied: ") + device +
                                           " is a character device, not a regular file");
    }
    EXPECT_TRUE(fs::is_character_file(device)) << device;
  }
}

// A file replaced keeps its permission bits, through a link too; the link stays a link and the
// file is replaced in its own directory; a hard link's other name keeps the old bytes.
TEST_F(AtomicFile, LinksAndModesOfTheFileReplaced) {
  fs::create_directory(dir_ / "elsewhere");
  const fs::path target = dir_ / "elsewhere" / "target";
  struct TCase {
    const char* What;
    fs::path Written;  // the name given to the writer
    mode_t Mode;       // the target's mode before and after
  };
  fs::create_symlink(fs::path("elsewhere") / "target", dir_ / "relative-link");
  fs::create_symlink(target, dir_ / "absolute-link");
  fs::create_symlink("absolute-link", dir_ / "link-to-link");
  const TCase cases[] = {
      {"the file itself, private", target, 0600},
      {"a relative link, private", dir_ / "relative-link", 0600},
      {"an absolute link, group-readable", dir_ / "absolute-link", 0640},
      {"a link to a link, wide open", dir_ / "link-to-link", 0666},
      {"a file the owner cannot write", dir_ / "relative-link", 0444},
  };
  // The umask must not narrow a replaced file's bits.
  const mode_t mask = umask(022);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileAtomically(target.string(), std::string("old"));
    ASSERT_EQ(chmod(target.c_str(), c.Mode), 0);
    WriteFileAtomically(c.Written.string(), std::string("new ") + c.What);
    EXPECT_EQ(Read(target), std::string("new ") + c.What);
    EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(c.Mode));
    for (const char* link : {"relative-link", "absolute-link", "link-to-link"}) EXPECT_TRUE(fs::is_symlink(dir_ / link));
    EXPECT_EQ(Leftovers({"elsewhere", "relative-link", "absolute-link", "link-to-link"}), std::vector<std::string>{});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "elsewhere"), fs::directory_iterator()), 1);
  }
  umask(mask);
  // A rename makes a new file: the other name of a hard link keeps what it had.
  fs::create_hard_link(target, dir_ / "hard");
  WriteFileAtomically(target.string(), std::string("newest"));
  EXPECT_EQ(Read(target), "newest");
  EXPECT_EQ(Read(dir_ / "hard"), "new a file the owner cannot write");
}

// A file written in steps is there only once committed; given up, it leaves nothing, or,
// kept, its temporary file with what was written.
TEST_F(AtomicFile, DeferredFilesAreWholeAtOnceAndFlushedTogether) {
  const fs::path a = dir_ / "a.raw", b = dir_ / "sub" / "b.raw";
  fs::create_directory(dir_ / "sub");
  std::ofstream(a) << "old";
  WriteFileAtomically(a.string(), std::string(1000, 'x'), TDurability::Deferred);
  WriteFileAtomically(b.string(), std::string("new"), TDurability::Deferred);
  EXPECT_EQ(Read(a), std::string(1000, 'x'));
  EXPECT_EQ(Read(b), "new");
  EXPECT_TRUE(Leftovers({"a.raw", "sub"}).empty());
  SyncFileSystemsOf({a.string(), b.string(), "relative-name"});
  try {
    SyncFileSystemsOf({a.string(), (dir_ / "missing" / "c.raw").string()});
    FAIL() << "a missing directory was flushed";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find((dir_ / "missing").string()), std::string::npos) << e.what();
  }
}

TEST_F(AtomicFile, AFileWrittenInSteps) {
  const std::string name = (dir_ / "steps.txt").string();
  {
    TAtomicFile file(name);
    file.Write("one ", 4);
    file.Sync();
    EXPECT_EQ(Read(file.TemporaryName()), "one ");
    EXPECT_EQ(fs::path(file.TemporaryName()).parent_path(), dir_);
    EXPECT_FALSE(fs::exists(name));
    file.Write("two", 3);
    file.Commit();
    EXPECT_EQ(file.TemporaryName(), "");
  }
  EXPECT_EQ(Read(name), "one two");
  {
    TAtomicFile file(name);
    file.Write("given up", 8);
  }
  EXPECT_EQ(Read(name), "one two");
  EXPECT_EQ(Leftovers({"steps.txt"}), std::vector<std::string>{});
  std::string kept;
  {
    TAtomicFile file(name);
    file.Write("kept", 4);
    kept = file.Keep();
  }
  EXPECT_EQ(Read(kept), "kept");
  EXPECT_EQ(Read(name), "one two");
}

TEST_F(AtomicFile, WritersOnSeveralThreadsKeepTheUmask) {
  // Learning the umask by setting it would let another thread create its file under a mask
  // of 0, or leave the process with that mask.
  const mode_t before = umask(077);
  constexpr int kThreads = 8;
  constexpr int kFilesEach = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([this, t] {
      for (int i = 0; i < kFilesEach; ++i)
        WriteFileAtomically((dir_ / (std::to_string(t) + "-" + std::to_string(i))).string(), std::string("x"));
    });
  for (std::thread& w : writers) w.join();
  const mode_t after = umask(before);
  EXPECT_EQ(after, mode_t{077});
  int open = 0;
  for (const auto& e : fs::directory_iterator(dir_))
    if ((e.status().permissions() & static_cast<fs::perms>(077)) != fs::perms::none) ++open;
  EXPECT_EQ(open, 0) << "files with group or other bits";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), kThreads * kFilesEach);
}

}  // namespace
