// File-descriptor streams for quote lists, reports and the console.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tollvane {
namespace {

class DescriptorSource final : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  ~DescriptorSource() override { ::close(fd_); }
  DescriptorSource(const DescriptorSource&) = delete;
  DescriptorSource& operator=(const DescriptorSource&) = delete;

  long read(char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) return kError;
    }
  }

 private:
  int fd_;
};

class DescriptorSink final : public ByteSink {
 public:
  DescriptorSink(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~DescriptorSink() override { close(); }
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;

  bool write(const char* data, std::size_t size) override {
    while (size > 0) {
      ssize_t put = ::write(fd_, data, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (put == 0) return false;
      data += put;
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool close() override {
    if (!owned_ || fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    // After close() has been called, the descriptor is gone even when it
    // reports EINTR, so it is never retried.
    return ::close(fd) == 0;
  }

 private:
  int fd_;
  bool owned_;
};

// Locks the open file `fd` and empties it. False when another descriptor
// holds the lock or a regular file cannot be truncated. A file system that
// cannot lock leaves the file unlocked; a FIFO or a device is not truncated.
bool lockAndTruncate(int fd) {
  if (lockWithoutWaiting(fd) == EWOULDBLOCK) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  return !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) == 0;
}

// Opens a report for writing, truncated. With `lockFile` the file is opened
// untruncated, locked, and truncated only once the lock is held.
std::unique_ptr<ByteSink> openReport(const char* path, bool lockFile) {
  // O_NONBLOCK keeps a FIFO without a reader from blocking the open; the
  // writes themselves block as usual.
  const int truncate = lockFile ? 0 : O_TRUNC;
  int fd = ::open(path, O_WRONLY | O_CREAT | truncate | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (lockFile && !lockAndTruncate(fd)) {
    ::close(fd);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DescriptorSink>(fd, true);
}

}  // namespace

bool PosixFileSystem::exists(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0;
}

std::unique_ptr<ByteSource> PosixFileSystem::openList(const char* path) {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DescriptorSource>(fd);
}

std::unique_ptr<ByteSink> PosixFileSystem::createReport(const char* path) { return openReport(path, false); }

DirectoryLock PosixFileSystem::lockReportDirectory() { return DirectoryLock::take("."); }

std::unique_ptr<ByteSink> PosixFileSystem::createLockedReport(const char* path) { return openReport(path, true); }

bool PosixFileSystem::enterDirectory(const char* path) { return ::chdir(path) == 0; }

namespace {

// The directory part of `path` ("." when it has none) and its last component.
std::pair<std::string, std::string> splitPath(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return {".", path};
  if (slash == path) return {"/", slash + 1};
  return {std::string(path, slash), slash + 1};
}

bool sameEntry(const char* a, const char* b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

bool PosixFileSystem::sameFile(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0 || sameEntry(a, b)) return true;
  // A file that does not exist yet is the same as another when both name
  // it in the same directory.
  const auto [directoryA, nameA] = splitPath(a);
  const auto [directoryB, nameB] = splitPath(b);
  return !nameA.empty() && nameA == nameB && sameEntry(directoryA.c_str(), directoryB.c_str());
}

std::unique_ptr<ByteSink> standardOutput() {
  return std::make_unique<DescriptorSink>(STDOUT_FILENO, false);
}

std::unique_ptr<ByteSink> standardError() { return std::make_unique<DescriptorSink>(STDERR_FILENO, false); }

}  // namespace tollvane
