// The real file system: lists opened by path, the current directory changed.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_streams.h"

namespace tollvane {

bool PosixFileSystem::exists(const char* path, FileId* id) {
  struct stat info {};
  if (::stat(path, &info) != 0) return false;
  if (id != nullptr) *id = {info.st_dev, info.st_ino};
  return true;
}

OpenedList PosixFileSystem::openList(const char* path) {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {};
  }
  return {std::make_unique<DescriptorSource>(fd), {info.st_dev, info.st_ino}};
}

bool PosixFileSystem::enterDirectory(const char* path) { return ::chdir(path) == 0; }

std::unique_ptr<ByteSink> standardOutput() { return std::make_unique<DescriptorSink>(STDOUT_FILENO, false); }

std::unique_ptr<ByteSink> standardError() { return std::make_unique<DescriptorSink>(STDERR_FILENO, false); }

}  // namespace tollvane
