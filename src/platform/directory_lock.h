// The lock a run holds on the directory it writes its reports in, so that two
// runs never write the same reports at once.
#pragma once

namespace tollvane {

// Takes an exclusive flock on the open descriptor `fd` without waiting,
// trying again when a signal interrupts it. Returns 0, or the errno of the
// failure: EWOULDBLOCK when another open descriptor holds the lock.
int lockWithoutWaiting(int fd);

// An exclusive lock on a directory, taken without waiting and held by an open
// descriptor of the directory until the lock is destroyed. Locking never
// creates a file.
class DirectoryLock {
 public:
  enum class State {
    kHeld,          // this lock holds the directory
    kHeldElsewhere, // another open descriptor of the directory, another run, holds it
    kUnavailable,   // the directory cannot be opened or its file system cannot lock
  };

  // Tries once to lock the directory at `path`.
  static DirectoryLock take(const char* path);

  // No lock, as when the file system cannot lock.
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  State state() const { return state_; }

 private:
  DirectoryLock(State state, int fd) : state_(state), fd_(fd) {}

  State state_ = State::kUnavailable;
  int fd_ = -1;
};

}  // namespace tollvane
