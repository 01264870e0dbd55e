/*
 * Wraps the system's file calls so that a failure becomes an EInOutError carrying a result code
 * and the file's name. TBlockFile holds one descriptor from opening to closing, while
 * WriteFileAtomically works on its own descriptor and replaces the target only once the new bytes
 * are complete.
 */
#include "file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "errors.h"

namespace {

bool DirectoryOfExists(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  struct stat st;
  // For a file directly under the root the slash is at 0, so one character is kept and "/" is
  // tested instead of an empty path.
  return stat(name.substr(0, slash == 0 ? 1 : slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int ResultCodeFromErrno(int err, const std::string& name) {
  switch (err) {
    // ENOENT covers both cases: 2 when only the file is missing, 3 when its directory is.
    case ENOENT: return DirectoryOfExists(name) ? 2 : 3;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    default: return err;
  }
}

TBlockFile::~TBlockFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TBlockFile::TryOpen(const std::string& name, TFileMode mode) {
  name_ = name;
  // Without O_CREAT a missing file is an error in either mode.
  fd_ = ::open(name.c_str(), (mode == TFileMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd_ >= 0) {
    // A directory opens read-only on this system; as a data file it is refused.
    struct stat st;
    if (fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      // Set after close, which may change errno; Open turns it into code 5.
      errno = EISDIR;
    }
  }
  return fd_ >= 0;
}

void TBlockFile::Open(const std::string& name, TFileMode mode) {
  if (!TryOpen(name, mode)) throw EInOutError(ResultCodeFromErrno(errno, name), name);
}

void TBlockFile::Seek(int64_t offset) {
  if (::lseek(fd_, offset, SEEK_SET) < 0) throw EInOutError(ResultCodeFromErrno(errno, name_), name_);
}

void TBlockFile::Read(void* buffer, size_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EInOutError(ResultCodeFromErrno(errno, name_), name_);
    // The file ended before count bytes arrived.
    if (n == 0) throw EInOutError(100, name_);
    done += static_cast<size_t>(n);
  }
}

void TBlockFile::Close() {
  const int fd = fd_;
  // Cleared before closing, so that the destructor won't close the descriptor again if this
  // throws.
  fd_ = -1;
  if (::close(fd) != 0) throw EInOutError(ResultCodeFromErrno(errno, name_), name_);
}

void WriteFileAtomically(const std::string& name, const void* data, size_t count) {
  // A temporary name in the same directory keeps the rename within one file system.
  std::string temp = name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw EInOutError(ResultCodeFromErrno(errno, name), name);
  // mkstemp makes the file private; give it the mode an ordinary creation would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  // The code is worked out by the caller, before close and unlink can overwrite errno.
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
    if (n < 0) fail(errno == ENOSPC ? 101 : ResultCodeFromErrno(errno, name));
    if (n == 0) fail(101);
    done += static_cast<size_t>(n);
  }
  // Flushes the data before the rename, so the name doesn't come to point at bytes still
  // unwritten.
  if (::fsync(fd) != 0) fail(ResultCodeFromErrno(errno, name));
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    throw EInOutError(ResultCodeFromErrno(errno, name), name);
  }
  if (::rename(temp.c_str(), name.c_str()) != 0) {
    // Saved because unlink may change errno.
    const int err = errno;
    ::unlink(temp.c_str());
    throw EInOutError(ResultCodeFromErrno(err, name), name);
  }
}
