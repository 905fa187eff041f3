// Locking a report directory with flock on a descriptor of the directory.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tollvane {

int lockWithoutWaiting(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

DirectoryLock DirectoryLock::take(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  const int failure = lockWithoutWaiting(fd);
  if (failure == 0) return {State::kHeld, fd};
  const bool heldElsewhere = failure == EWOULDBLOCK;
  ::close(fd);
  // Any other failure (ENOLCK on a file system without locks, for one) lets
  // the run go on unlocked, as it would where locking does not exist.
  return {heldElsewhere ? State::kHeldElsewhere : State::kUnavailable, -1};
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : state_(std::exchange(other.state_, State::kUnavailable)), fd_(std::exchange(other.fd_, -1)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    state_ = std::exchange(other.state_, State::kUnavailable);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

}  // namespace tollvane
