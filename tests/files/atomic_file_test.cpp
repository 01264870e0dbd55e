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
  // A link to a file stays a link; the file it names gets the bytes.
  WriteFileAtomically((dir_ / "target").string(), std::string("old"));
  fs::create_symlink("target", dir_ / "link");
  WriteFileAtomically((dir_ / "link").string(), data);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(Read(dir_ / "target"), data);
  EXPECT_EQ(Leftovers({"target", "link"}), std::vector<std::string>{});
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
