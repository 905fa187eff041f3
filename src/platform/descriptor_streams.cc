// Reading and writing open descriptors, retrying what a signal interrupts.
#include "platform/descriptor_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tollvane {

DescriptorSource::~DescriptorSource() { ::close(fd_); }

long DescriptorSource::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return kError;
  }
}

bool DescriptorSink::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd_, data, size);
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

void DescriptorSink::startWriteback(std::size_t offset, std::size_t size) {
  // Fails on a pipe or a terminal, which have no pages to write back.
  ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
}

bool DescriptorSink::close() {
  if (!owned_ || fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  // After close() has been called, the descriptor is gone even when it
  // reports EINTR, so it is never retried.
  return ::close(fd) == 0;
}

}  // namespace tollvane
