// Access to the file system: the existence test of a quote list, opening a
// quote list for reading, locking the report directory, creating a report,
// and the console. The run goes through the FileSystem interface so that
// tests can change what happens between the existence test and the opening.
#pragma once

#include <memory>

#include "platform/byte_stream.h"
#include "platform/directory_lock.h"

namespace tollvane {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when `path` names any file-system entry, following symbolic links:
  // a file, a directory, a FIFO or a device. A dangling link does not exist.
  virtual bool exists(const char* path) = 0;

  // Opens `path` for reading. Returns null unless it could be opened and is a
  // regular file; a directory, FIFO or device is never read.
  virtual std::unique_ptr<ByteSource> openList(const char* path) = 0;

  // Creates `path` for writing, truncating an existing file in place. Returns
  // null when it cannot be created or opened for writing.
  virtual std::unique_ptr<ByteSink> createReport(const char* path) = 0;

  // Locks the directory that the reports are created in, without waiting.
  virtual DirectoryLock lockReportDirectory() = 0;

  // Opens `path` for writing without truncating it, locks the file itself
  // (flock, without waiting), and only then truncates it, so that a file
  // another run is writing is left alone. Returns null when it cannot be
  // opened or another descriptor holds its lock; where the file system
  // cannot lock, the file is written unlocked.
  virtual std::unique_ptr<ByteSink> createLockedReport(const char* path) = 0;

  // Makes `path` the directory that every later relative path starts from.
  // Returns false when it cannot be entered.
  virtual bool enterDirectory(const char* path) = 0;

  // True when `a` and `b` name the same file: the same text, one existing
  // file (device and inode), or equal last components in one directory.
  virtual bool sameFile(const char* a, const char* b) = 0;
};

// The real file system, relative to the current directory.
class PosixFileSystem final : public FileSystem {
 public:
  bool exists(const char* path) override;
  std::unique_ptr<ByteSource> openList(const char* path) override;
  std::unique_ptr<ByteSink> createReport(const char* path) override;
  DirectoryLock lockReportDirectory() override;
  std::unique_ptr<ByteSink> createLockedReport(const char* path) override;
  bool enterDirectory(const char* path) override;
  bool sameFile(const char* a, const char* b) override;
};

// Standard output, as a sink that never closes the descriptor.
std::unique_ptr<ByteSink> standardOutput();
// Standard error, likewise.
std::unique_ptr<ByteSink> standardError();

}  // namespace tollvane
