/*
 * Opens, reads and measures regular files through POSIX descriptors and turns failures into
 * EInOutError with a result code. OpenRegularFile is the common way in: ReadWhole uses it for
 * whole files, TBlockFile for files read piece by piece. A plain failure travels as -1 with errno
 * set until a caller passes it through ResultCodeFromErrno, so errno has to survive the cleanup in
 * between.
 */
#include "file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "errors.h"

namespace {

// The directory is the text before the last slash: "a/b" gives "a", while "/b" keeps the slash and
// gives "/". A name without a slash lies in the current directory, which counts as existing.
bool DirectoryOfExists(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  struct stat st;
  return stat(name.substr(0, slash == 0 ? 1 : slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

const char* KindOfFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a directory";
  return "a special file";
}

void RaiseNotRegularFile(const std::string& name, mode_t mode) {
  throw EInOutError(5, name, std::string(KindOfFile(mode)) + ", not a regular file");
}

int ResultCodeFromErrno(int err, const std::string& name) {
  switch (err) {
    // ENOENT alone does not tell a missing file from a missing directory, so the path is looked at
    // again: 2 when the directory is there, 3 when it is not.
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

int OpenRegularFile(const std::string& name, TFileMode mode, int64_t* size) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the file's kind is then
  // known from the descriptor itself, with no window between a test and the open.
  const int access = mode == TFileMode::ReadOnly ? O_RDONLY : O_RDWR;
  const int fd = ::open(name.c_str(), access | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    // close may overwrite errno, and the caller needs the one from fstat.
    errno = err;
    return -1;
  }
  if (S_ISREG(st.st_mode)) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size) *size = st.st_size;
    return fd;
  }
  ::close(fd);
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  RaiseNotRegularFile(name, st.st_mode);
}

namespace {

std::string SizeText(int64_t bytes) {
  return bytes % (int64_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

// Reads at most `limit` bytes and refuses a file that holds more, even one that grew since
// its size was taken.
template <class TBytes>
TBytes ReadWhole(const std::string& name, int64_t limit) {
  int64_t size = 0;
  const int fd = OpenRegularFile(name, TFileMode::ReadOnly, &size);
  // A directory comes back as a failed open, but is reported here with its kind, as FIFOs and
  // devices are.
  if (fd < 0 && errno == EISDIR) RaiseNotRegularFile(name, S_IFDIR);
  if (fd < 0) throw EInOutError(ResultCodeFromErrno(errno, name), name);
  const auto tooLarge = [&](int64_t bytes) {
    ::close(fd);
    throw EInOutError(EFBIG, name, std::to_string(bytes) + " bytes, more than the " + SizeText(limit) + " it may have");
  };
  if (size > limit) tooLarge(size);
  TBytes bytes(static_cast<size_t>(size), 0);
  size_t done = 0;
  for (;;) {
    // A full buffer must grow before the next read: a read of 0 bytes returns 0 and would pass for
    // the end of the file. So an unchanged 10-byte file gets one more read, with room for 65536
    // bytes, that returns 0.
    if (done == bytes.size()) bytes.resize(done + 65536);
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw EInOutError(ResultCodeFromErrno(err, name), name);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
    // Checking after each read keeps the buffer within limit + 65536 bytes while a file grows.
    if (static_cast<int64_t>(done) > limit) tooLarge(static_cast<int64_t>(done));
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::string ReadWholeFile(const std::string& name, int64_t limit) { return ReadWhole<std::string>(name, limit); }

std::vector<uint8_t> ReadWholeFileBytes(const std::string& name, int64_t limit) {
  return ReadWhole<std::vector<uint8_t>>(name, limit);
}

TBlockFile::~TBlockFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TBlockFile::TryOpen(const std::string& name, TFileMode mode) {
  // Kept even when the open fails; Size, Seek, Read and Close name it in their errors.
  name_ = name;
  fd_ = OpenRegularFile(name, mode);
  return fd_ >= 0;
}

void TBlockFile::Open(const std::string& name, TFileMode mode) {
  if (!TryOpen(name, mode)) throw EInOutError(ResultCodeFromErrno(errno, name), name);
}

int64_t TBlockFile::Size() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) throw EInOutError(ResultCodeFromErrno(errno, name_), name_);
  return st.st_size;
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
    // The file ended early; the bytes read so far are already in the buffer.
    if (n == 0) throw EInOutError(100, name_);
    done += static_cast<size_t>(n);
  }
}

void TBlockFile::Close() {
  const int fd = fd_;
  // Cleared before the close, so that the destructor does not close the same number again when a
  // failure raises.
  fd_ = -1;
  if (::close(fd) != 0) throw EInOutError(ResultCodeFromErrno(errno, name_), name_);
}
