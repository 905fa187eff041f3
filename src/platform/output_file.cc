// Opening, locking and emptying the files a run writes.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_streams.h"

namespace tollvane {

namespace {

bool holdsDataFor(const struct stat& info) {
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

std::optional<FileId> dataFileOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !holdsDataFor(info)) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

}  // namespace

StandardStreamFiles standardStreamFiles() { return {dataFileOf(STDOUT_FILENO), dataFileOf(STDERR_FILENO)}; }

int lockWithoutWaiting(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

std::unique_ptr<OutputFile> OutputFile::open(const char* path, const LockFunction& lock) {
  // O_NONBLOCK keeps a FIFO without a reader from blocking the open; the
  // writes themselves block as usual.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  const auto fail = [fd] {
    ::close(fd);
    return nullptr;
  };
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail();
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail();
  // Only a regular file has contents that two runs could mix up. A lock on
  // a device or a FIFO would hold it for every process of the system: two
  // runs could not both write to /dev/null.
  const int lockFailure = S_ISREG(info.st_mode) ? lock(fd) : 0;
  if (lockFailure != 0 && lockFailure != ENOLCK && lockFailure != EOPNOTSUPP) return fail();
  return std::unique_ptr<OutputFile>(
      new OutputFile(fd, {info.st_dev, info.st_ino}, S_ISREG(info.st_mode), holdsDataFor(info)));
}

std::unique_ptr<OutputFile> OutputFile::standardOutput() {
  const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return nullptr;
  }
  // What the shell opened is written from where it stands, never emptied:
  // a file opened to be appended to keeps what it holds.
  return std::unique_ptr<OutputFile>(new OutputFile(fd, {info.st_dev, info.st_ino}, false, holdsDataFor(info)));
}

OutputFile::~OutputFile() { ::close(fd_); }

std::unique_ptr<ByteSink> OutputFile::sink() {
  const int writer = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (writer < 0) return nullptr;
  return std::make_unique<DescriptorSink>(writer, true);
}

bool OutputFile::empty() { return !regular_ || ::ftruncate(fd_, 0) == 0; }

}  // namespace tollvane
