// A file that a run is going to write, opened without truncation and
// locked, so that what it is can be checked on the open descriptor before
// anything in it changes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "platform/byte_stream.h"

namespace tollvane {

// The identity of a file: what every name and link of it shares.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

// The files that standard output and standard error write to, where they
// hold or carry data for a reader (a regular file, a FIFO or pipe, a
// socket): a run must not write an output over them. A device, or a stream
// that is not open, gives none.
struct StandardStreamFiles {
  std::optional<FileId> output;
  std::optional<FileId> error;
};
StandardStreamFiles standardStreamFiles();

// Takes an exclusive flock on the open descriptor `fd` without waiting,
// trying again when a signal interrupts it. Returns 0, or the errno of the
// failure: EWOULDBLOCK when another open descriptor holds the lock.
int lockWithoutWaiting(int fd);

// How an output file is locked: lockWithoutWaiting, or a stand-in in tests.
using LockFunction = std::function<int(int fd)>;

class OutputFile {
 public:
  // Opens `path` for writing without truncating it (creating it when it is
  // missing; symbolic links are followed) and, when it is a regular file,
  // locks it with `lock`. Returns null when it cannot be opened or locked: a
  // lock that another descriptor holds, or any failure other than a file
  // system that cannot lock at all (ENOLCK, EOPNOTSUPP), where the file
  // stays unlocked. A device or a FIFO is never locked.
  static std::unique_ptr<OutputFile> open(const char* path, const LockFunction& lock = lockWithoutWaiting);

  // Standard output as an output, through a descriptor of its own; null
  // when none is left. It is never locked or emptied.
  static std::unique_ptr<OutputFile> standardOutput();

  // Closes the file, which releases its lock.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  FileId id() const { return id_; }
  // Whether the file holds or carries data for a reader, so that another
  // output must not be the same file: a regular file, a FIFO or pipe, or a
  // socket, where a device such as /dev/null takes any number of writers.
  bool holdsData() const { return holdsData_; }

  // A sink that writes the file through a descriptor of its own, so that
  // closing the sink reports what the close reports while the lock stays
  // held until this object is destroyed. Null when no descriptor is left.
  std::unique_ptr<ByteSink> sink();

  // Empties a regular file; a FIFO, a device or standard output is left as
  // it is. False when that fails.
  bool empty();

 private:
  OutputFile(int fd, FileId id, bool regular, bool holdsData)
      : fd_(fd), id_(id), regular_(regular), holdsData_(holdsData) {}

  int fd_;
  FileId id_;
  bool regular_;  // a regular file that empty() may truncate
  bool holdsData_;
};

}  // namespace tollvane
