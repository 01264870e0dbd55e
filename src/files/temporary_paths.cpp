#include "temporary_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

namespace {

// A registry entry. Entries are never freed, so the handler can walk the list at any time;
// one that is no longer taken is used again.
struct TNode {
  std::atomic<char*> Path{nullptr};
  std::atomic<bool> Directory{false};
  std::atomic<bool> Taken{true};
  TNode* Next = nullptr;  // set before the entry is published, never changed after
};

constexpr int kChildSlots = 16;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<TNode*> gHead{nullptr};
std::atomic<int> gInSection{0};
std::atomic<bool> gCleaning{false};
std::atomic<pid_t> gChildren[kChildSlots];

static_assert(std::atomic<char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the signal handler reads these");

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  return set;
}

// Where the registry changes: the handled signals are blocked in this thread, so the handler
// never runs in the middle of it here, and the handler on another thread waits until the
// section is over. Once the handler has started, a thread entering a section stops there for
// good: the process is about to end.
class TRegistrySection {
 public:
  TRegistrySection() {
    const sigset_t set = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
    ++gInSection;
    if (gCleaning) {
      --gInSection;
      for (;;) pause();
    }
  }
  ~TRegistrySection() {
    --gInSection;
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  TRegistrySection(const TRegistrySection&) = delete;
  TRegistrySection& operator=(const TRegistrySection&) = delete;

 private:
  sigset_t saved_;
};

TNode* TakeNode() {
  for (TNode* n = gHead.load(); n; n = n->Next) {
    bool free = false;
    if (n->Taken.compare_exchange_strong(free, true)) return n;
  }
  auto* n = new TNode;
  n->Next = gHead.load();
  while (!gHead.compare_exchange_weak(n->Next, n)) {
  }
  return n;
}

std::string RandomName(const std::string& base) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = base + ".";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
  return name;
}

bool IsDotOrDotDot(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// Removes the entries of the directory `path` (files, and directories that are empty by then)
// and the directory itself, with async-signal-safe calls only. Removing entries while reading
// the directory may skip some, so it reads again until a pass removes nothing.
void RemoveDirectoryAndFiles(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    alignas(dirent64) char buffer[4096];
    for (bool removed = true; removed;) {
      removed = false;
      ::lseek(fd, 0, SEEK_SET);
      // glibc takes any buffer, musl (the web build's C library) a dirent64 pointer.
      for (ssize_t n; (n = ::getdents64(fd, reinterpret_cast<dirent64*>(buffer), sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
          at += e->d_reclen;
          if (IsDotOrDotDot(e->d_name)) continue;
          if (::unlinkat(fd, e->d_name, 0) == 0 || ::unlinkat(fd, e->d_name, AT_REMOVEDIR) == 0) removed = true;
        }
    }
    ::close(fd);
  }
  ::rmdir(path);
}

void RemoveRegistered() {
  for (TNode* n = gHead.load(); n; n = n->Next) {
    const char* path = n->Path.load();
    if (!path) continue;
    if (n->Directory)
      RemoveDirectoryAndFiles(path);
    else
      ::unlink(path);
  }
}

// The handler: a second signal, on another thread, waits for the first one's end. Sections
// that other threads are in end within a few system calls; the wait is bounded all the same.
void OnSignal(int sig) {
  if (gCleaning.exchange(true))
    for (;;) pause();
  for (int i = 0; i < 5000 && gInSection > 0; ++i) {
    const timespec ms{0, 1000000};
    ::nanosleep(&ms, nullptr);
  }
  for (std::atomic<pid_t>& child : gChildren)
    if (const pid_t pid = child.load(); pid > 0) ::kill(pid, SIGKILL);
  RemoveRegistered();
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  ::raise(sig);  // pending while the handler blocks it, delivered at the unblocking
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

int TTemporaryPath::Create(const std::string& base, bool directory, mode_t mode) {
  Forget();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const TRegistrySection section;
    name_ = RandomName(base);
    Register(directory);
    const int result = directory ? ::mkdir(name_.c_str(), mode)
                                 : ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (result >= 0) return result;
    const int err = errno;
    Unregister();
    errno = err;
    if (err != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

void TTemporaryPath::Register(bool directory) {
  const size_t size = name_.size() + 1;
  std::unique_ptr<char[]> copy(new char[size]);
  std::memcpy(copy.get(), name_.c_str(), size);
  auto* node = TakeNode();
  node->Directory = directory;
  node->Path = copy.release();
  node_ = node;
}

void TTemporaryPath::Unregister() {
  auto* node = static_cast<TNode*>(node_);
  if (!node) return;
  delete[] node->Path.exchange(nullptr);
  node->Taken = false;
  node_ = nullptr;
}

void TTemporaryPath::Forget() {
  name_.clear();
  if (!node_) return;
  const TRegistrySection section;
  Unregister();
}

TChildProcess::TChildProcess(pid_t pid) {
  for (int i = 0; i < kChildSlots; ++i) {
    pid_t free = 0;
    if (gChildren[i].compare_exchange_strong(free, pid)) {
      slot_ = i;
      return;
    }
  }
}

void TChildProcess::Forget() {
  if (slot_ >= 0) gChildren[slot_] = 0;
  slot_ = -1;
}

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_mask = HandledSignals();
  for (int s : kSignals) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}
