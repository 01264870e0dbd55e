#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "errors.h"
#include "file_layer.h"

namespace {

// Result code of a failed write: a full disk (or quota) is code 101, as a short write is.
int WriteFailureCode(int err, const std::string& name) {
  return err == ENOSPC || err == EDQUOT ? 101 : ResultCodeFromErrno(err, name);
}

// The directory entry of a rename only lasts once the directory itself is flushed.
void SyncDirectoryOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the file is in place already; a directory that cannot be flushed changes nothing
  ::close(fd);
}

// Where the bytes go: the destination itself, or the existing file a symbolic link names, so
// that the link stays a link. A link to a file that is not there is replaced by the new file
// rather than followed: creating files through dangling links is how links are abused. A
// destination that is there but is no regular file (a device such as /dev/null, a FIFO, a
// directory) is refused: renaming over it would replace it.
std::string RegularDestination(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return name;  // not there (yet): a new file
  if (!S_ISREG(st.st_mode)) RaiseNotRegularFile(name, st.st_mode);
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (!resolved) return name;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// Creates a new file named `base` plus a random suffix, returning its descriptor (or -1 with
// errno set) and its name in `temp`. It is created with mode 0666 so that the kernel applies the
// umask (and a default ACL) as for any new file. mkstemp would make it 0600, and learning the
// umask to widen that means setting it, which races with threads writing at the same time.
int CreateTemporary(const std::string& base, std::string& temp) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = base + ".";
    for (int i = 0; i < 6; ++i) temp += kLetters[pick(random)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void WriteFileAtomically(const std::string& name, const void* data, size_t count) {
  const std::string target = RegularDestination(name);
  std::string temp;
  const int fd = CreateTemporary(target, temp);
  if (fd < 0) throw EInOutError(ResultCodeFromErrno(errno, name), name);

  // Each failure is reported with the errno of its own call, taken before any clean-up runs.
  auto fail = [&](int code) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw EInOutError(code, name);
  };
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(WriteFailureCode(errno, name));
    if (n == 0) fail(101);
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) fail(WriteFailureCode(errno, name));
  if (::close(fd) != 0) {
    const int code = WriteFailureCode(errno, name);
    ::unlink(temp.c_str());
    throw EInOutError(code, name);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int code = ResultCodeFromErrno(errno, name);
    ::unlink(temp.c_str());
    throw EInOutError(code, name);
  }
  SyncDirectoryOf(target);
}

void WriteFileAtomically(const std::string& name, const std::string& bytes) {
  WriteFileAtomically(name, bytes.data(), bytes.size());
}
