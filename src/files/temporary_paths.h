#pragma once
// Temporary files and directories that an interrupted program must not leave behind.
//
// Every temporary file of the atomic writer and every temporary directory of the importer is
// registered here while it exists. A program that calls RemoveTemporariesOnSignals() ends on
// SIGINT, SIGTERM or SIGHUP by ending the registered child processes, removing what is
// registered (a directory with the files in it) and dying of the signal as it would have
// without a handler, so that its parent sees the usual status (128 + N in a shell). Finished
// outputs are never registered, so they stay as they are.
//
// The handler makes async-signal-safe calls only, and reads a registry that no thread changes
// while it reads: entries are added and taken out in a short section with the signals blocked
// in that thread, and the handler waits for such sections to end before it reads.
#include <sys/types.h>

#include <string>

// One temporary file or directory, registered from its creation until Forget.
class TTemporaryPath {
 public:
  TTemporaryPath() = default;
  ~TTemporaryPath() { Forget(); }
  TTemporaryPath(const TTemporaryPath&) = delete;
  TTemporaryPath& operator=(const TTemporaryPath&) = delete;

  // Creates a new file, opened for writing, or a directory named `base` plus "." and six
  // random letters, with `mode` less the umask, and registers it; the handler sees either
  // neither or both. Returns the file's descriptor (0 for a directory), or -1 with errno set
  // when nothing could be made, and then nothing is registered.
  int Create(const std::string& base, bool directory, mode_t mode);
  // The path made; empty before Create and after Forget.
  const std::string& Name() const { return name_; }

  // Takes the path out of the registry, once it was renamed into place or removed. The
  // file itself is left alone.
  void Forget();

 private:
  void Register(bool directory);
  void Unregister();

  std::string name_;
  void* node_ = nullptr;
};

// A child process that the handler ends (SIGKILL) before removing the files, such as an
// encoder writing one of them. Forget it before waiting for it, while its pid is still its own.
class TChildProcess {
 public:
  explicit TChildProcess(pid_t pid);
  ~TChildProcess() { Forget(); }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  void Forget();

 private:
  int slot_ = -1;
};

// Installs the handler for SIGINT, SIGTERM and SIGHUP; a signal that is ignored (in a program
// started by nohup, say) stays ignored. Called by each program's main.
void RemoveTemporariesOnSignals();
