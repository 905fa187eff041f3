// The real file system seen from a directory: paths are taken relative to
// it instead of the current directory, so a run can be tested in-process.
// Tests can hook the moments between the steps of a run: before a list is
// opened, after an output is opened, and when an output is written.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tollvane::testing {

class DirectoryFileSystem final : public FileSystem {
 public:
  explicit DirectoryFileSystem(std::string directory) : directory_(std::move(directory)) {}

  // Called with the full path before each openList.
  std::function<void(const std::string&)> beforeOpen;
  // Wraps each opened list, to make its reads fail for instance.
  std::function<std::unique_ptr<ByteSource>(std::unique_ptr<ByteSource>)> wrapList;
  // Called with the path as the run gave it after each output was opened.
  std::function<void(const std::string&)> afterOpenOutput;
  // Locks each output instead of flock, to fail as a file system without
  // locks does for instance.
  LockFunction lock = lockWithoutWaiting;
  // Wraps the sink of each output, named as the run gave it.
  std::function<std::unique_ptr<ByteSink>(const std::string&, std::unique_ptr<ByteSink>)> wrapReport;

  bool exists(const char* path, FileId* id = nullptr) override { return real_.exists(full(path).c_str(), id); }

  OpenedList openList(const char* path) override {
    if (beforeOpen) beforeOpen(full(path));
    OpenedList list = real_.openList(full(path).c_str());
    if (list.source && wrapList) list.source = wrapList(std::move(list.source));
    return list;
  }

  std::unique_ptr<OutputFile> openOutput(const char* path) override {
    std::unique_ptr<OutputFile> file = OutputFile::open(full(path).c_str(), lock);
    if (afterOpenOutput) afterOpenOutput(path);
    return file;
  }

  std::unique_ptr<ByteSink> sinkOf(OutputFile& file, const char* path) override {
    std::unique_ptr<ByteSink> sink = file.sink();
    if (sink && wrapReport) sink = wrapReport(path, std::move(sink));
    return sink;
  }

  // Moves the directory that paths are taken from, as chdir would.
  bool enterDirectory(const char* path) override {
    struct stat info {};
    const std::string target = full(path);
    if (::stat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || ::access(target.c_str(), X_OK) != 0) {
      return false;
    }
    directory_ = target;
    return true;
  }

 private:
  std::string full(const char* path) const { return path[0] == '/' ? path : directory_ + "/" + path; }

  std::string directory_;
  PosixFileSystem real_;
};

}  // namespace tollvane::testing
