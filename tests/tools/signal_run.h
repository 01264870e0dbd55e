#pragma once
// Runs a tool in the background and sends it a signal at a chosen moment, for the tests of what
// an interrupted tool leaves behind.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <fcntl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

struct TInterrupted {
  bool Caught;  // the signal came while `when` held and the tool ran
  int Status;   // the tool's wait status
};

// Starts `args` (the program first) in `dir`, its output in out.txt and err.txt there. Once
// `when` holds, the tool is stopped (SIGSTOP); if `when` still holds, it gets `signal` and
// goes on (SIGCONT), else it goes on and is watched again. A tool that ends first is not
// caught.
inline TInterrupted InterruptWhen(const std::vector<std::string>& args, const std::filesystem::path& dir, int signal,
                                  const std::function<bool()>& when) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {false, -1};
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) return {false, status};
    if (when()) {
      kill(pid, SIGSTOP);
      if (waitpid(pid, &status, WUNTRACED) == pid && !WIFSTOPPED(status)) return {false, status};
      const bool caught = when();
      if (caught) kill(pid, signal);
      kill(pid, SIGCONT);
      if (caught) {
        waitpid(pid, &status, 0);
        return {true, status};
      }
    }
    const timespec pause{0, 20000};
    nanosleep(&pause, nullptr);
  }
}

// Whether `dir` holds a name containing `part`.
inline bool HoldsNameWith(const std::filesystem::path& dir, const std::string& part) {
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(dir, error))
    if (e.path().filename().string().find(part) != std::string::npos) return true;
  return false;
}
