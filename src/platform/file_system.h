// Access to the file system: the existence test of a quote list, opening a
// quote list for reading, opening the files a run writes, and entering a
// directory. The run goes through the FileSystem interface so that tests can
// change what happens between one step and the next.
#pragma once

#include <memory>

#include "platform/byte_stream.h"
#include "platform/output_file.h"

namespace tollvane {

// A quote list opened for reading, and the file it is.
struct OpenedList {
  std::unique_ptr<ByteSource> source;  // null when it could not be opened
  FileId id{};
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when `path` names any file-system entry, following symbolic links:
  // a file, a directory, a FIFO or a device. A dangling link does not exist.
  // Puts the entry's identity into `id` when given.
  virtual bool exists(const char* path, FileId* id = nullptr) = 0;

  // Opens `path` for reading. The source is null unless it could be opened
  // and is a regular file; a directory, FIFO or device is never read.
  virtual OpenedList openList(const char* path) = 0;

  // Opens and locks a file the run is going to write, as OutputFile::open.
  virtual std::unique_ptr<OutputFile> openOutput(const char* path) = 0;

  // The sink that the run writes the opened output `file`, named `path`,
  // through, as OutputFile::sink.
  virtual std::unique_ptr<ByteSink> sinkOf(OutputFile& file, const char* path) = 0;

  // Makes `path` the directory that every later relative path starts from.
  // Returns false when it cannot be entered.
  virtual bool enterDirectory(const char* path) = 0;
};

// The real file system, relative to the current directory.
class PosixFileSystem final : public FileSystem {
 public:
  bool exists(const char* path, FileId* id = nullptr) override;
  OpenedList openList(const char* path) override;
  std::unique_ptr<OutputFile> openOutput(const char* path) override { return OutputFile::open(path); }
  std::unique_ptr<ByteSink> sinkOf(OutputFile& file, const char*) override { return file.sink(); }
  bool enterDirectory(const char* path) override;
};

// Standard output, as a sink that never closes the descriptor.
std::unique_ptr<ByteSink> standardOutput();
// Standard error, likewise.
std::unique_ptr<ByteSink> standardError();

}  // namespace tollvane
