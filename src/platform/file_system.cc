// File-descriptor streams for quote lists, reports and the console.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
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

std::unique_ptr<ByteSink> PosixFileSystem::createReport(const char* path) {
  // O_NONBLOCK keeps a FIFO without a reader from blocking the open; the
  // writes themselves block as usual.
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DescriptorSink>(fd, true);
}

std::unique_ptr<ByteSink> PosixFileSystem::createLockedFile(const char* path) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // A file system without locks is written unlocked; a lock that another
    // process holds means that file is being written now.
    if (errno == EWOULDBLOCK) {
      ::close(fd);
      return nullptr;
    }
    break;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DescriptorSink>(fd, true);
}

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

}  // namespace tollvane
