// Temporary files and directories on a signal: a child process writes, gets the signal, and
// must leave only its finished files and die of the signal.
#include "temporary_paths.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "atomic_file.h"

namespace {

namespace fs = std::filesystem;

class TemporaryPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/o2vrax-temporary-XXXXXX";
    dir_ = mkdtemp(templ);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Runs `work` in a child process that installs the handler first; `work` writes one byte to
  // the descriptor it is given once it is ready for the signal, and waits. Returns the wait
  // status of the child after `signal` was sent to it.
  static int RunAndSignal(int signal, const std::function<void(int ready)>& work) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      RemoveTemporariesOnSignals();
      work(fds[1]);
      _exit(3);  // the signal did not end it
    }
    close(fds[1]);
    char byte = 0;
    const bool ready = read(fds[0], &byte, 1) == 1;
    close(fds[0]);
    if (ready) kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  static void Ready(int fd) {
    const char byte = 1;
    if (write(fd, &byte, 1) != 1) _exit(4);
    for (;;) pause();
  }

  fs::path dir_;
};

// The status a shell reports as 128 + N.
void ExpectDiedOf(int status, int signal) {
  EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
  if (WIFSIGNALED(status)) EXPECT_EQ(WTERMSIG(status), signal);
}

TEST_F(TemporaryPaths, ASignalRemovesTheTemporariesAndKeepsTheFinishedFiles) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const int status = RunAndSignal(signal, [&](int ready) {
      WriteFileAtomically((dir_ / "finished.txt").string(), std::string("whole"));
      TAtomicFile half((dir_ / "half.txt").string());
      half.Write("half", 4);
      TAtomicFile replacing((dir_ / "finished.txt").string());
      replacing.Write("never", 5);
      TTemporaryPath directory;
      if (directory.Create((dir_ / ".out.import").string(), true, 0777) < 0) _exit(5);
      WriteFileAtomically(directory.Name() + "/level1.bsp", std::string("level"));
      TAtomicFile inside(directory.Name() + "/GUN.BMP");
      Ready(ready);
    });
    ExpectDiedOf(status, signal);
    EXPECT_EQ(Names(), std::vector<std::string>{"finished.txt"});
    EXPECT_EQ(Read(dir_ / "finished.txt"), "whole");
    fs::remove(dir_ / "finished.txt");
  }
}

// Threads that keep creating and finishing files while the signal comes: each name is either
// finished and whole or not there.
TEST_F(TemporaryPaths, WritersOnOtherThreadsLeaveNothingHalfMade) {
  const std::string contents(20000, 'w');
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const int status = RunAndSignal(SIGTERM, [&](int ready) {
      std::atomic<int> started{0};
      for (int t = 0; t < 4; ++t)
        std::thread([&, t] {
          ++started;
          for (int i = 0;; ++i) WriteFileAtomically((dir_ / (std::to_string(t) + "-" + std::to_string(i))).string(), contents);
        }).detach();
      while (started < 4) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
      Ready(ready);
    });
    ExpectDiedOf(status, SIGTERM);
    for (const std::string& name : Names()) {
      EXPECT_EQ(name.find('.'), std::string::npos) << "temporary file " << name;
      EXPECT_EQ(Read(dir_ / name), contents) << name;
    }
    for (const std::string& name : Names()) fs::remove(dir_ / name);
  }
}

TEST_F(TemporaryPaths, AnIgnoredSignalStaysIgnored) {
  const int status = RunAndSignal(SIGINT, [&](int ready) {
    std::signal(SIGINT, SIG_IGN);
    RemoveTemporariesOnSignals();
    TAtomicFile half((dir_ / "half.txt").string());
    const char byte = 1;
    if (write(ready, &byte, 1) != 1) _exit(4);
    sleep(1);  // SIGINT, ignored, does not end the sleep
    _exit(0);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A registered child process, such as an encoder writing a temporary file, is ended first.
TEST_F(TemporaryPaths, ARegisteredChildProcessIsEnded) {
  // The grandchild is reparented to this process, which can then see how it ended.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int status = RunAndSignal(SIGTERM, [&](int ready) {
    const pid_t child = fork();
    if (child == 0) {
      for (;;) pause();
    }
    if (write(fds[1], &child, sizeof child) != sizeof child) _exit(4);
    TChildProcess registered(child);
    Ready(ready);
  });
  ExpectDiedOf(status, SIGTERM);
  pid_t grandchild = 0;
  ASSERT_EQ(read(fds[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
  close(fds[0]);
  close(fds[1]);
  int grandStatus = 0;
  ASSERT_EQ(waitpid(grandchild, &grandStatus, 0), grandchild);
  ExpectDiedOf(grandStatus, SIGKILL);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
