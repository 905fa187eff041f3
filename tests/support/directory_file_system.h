// The real file system seen from a directory: paths are taken relative to
// it instead of the current directory, so a run can be tested in-process.
// Tests can hook the moment between the existence test and an opening.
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

  // Called with the path before each openList.
  std::function<void(const std::string&)> beforeOpen;
  // Wraps each opened list, to make its reads fail for instance.
  std::function<std::unique_ptr<ByteSource>(std::unique_ptr<ByteSource>)> wrapList;
  // Replaces the lock on the directory, to lock nothing for instance.
  std::function<DirectoryLock()> lockDirectory;
  // Wraps each created report.
  std::function<std::unique_ptr<ByteSink>(const std::string&, std::unique_ptr<ByteSink>)> wrapReport;

  bool exists(const char* path) override { return real_.exists(full(path).c_str()); }

  std::unique_ptr<ByteSource> openList(const char* path) override {
    if (beforeOpen) beforeOpen(full(path));
    std::unique_ptr<ByteSource> source = real_.openList(full(path).c_str());
    if (source && wrapList) source = wrapList(std::move(source));
    return source;
  }

  std::unique_ptr<ByteSink> createReport(const char* path) override {
    std::unique_ptr<ByteSink> sink = real_.createReport(full(path).c_str());
    if (sink && wrapReport) sink = wrapReport(path, std::move(sink));
    return sink;
  }

  // Locks the directory itself, as the real file system locks the current one.
  DirectoryLock lockReportDirectory() override {
    return lockDirectory ? lockDirectory() : DirectoryLock::take(directory_.c_str());
  }

  std::unique_ptr<ByteSink> createLockedReport(const char* path) override {
    std::unique_ptr<ByteSink> sink = real_.createLockedReport(full(path).c_str());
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

  bool sameFile(const char* a, const char* b) override {
    return std::string(a) == b || real_.sameFile(full(a).c_str(), full(b).c_str());
  }

 private:
  std::string full(const char* path) const { return path[0] == '/' ? path : directory_ + "/" + path; }

  std::string directory_;
  PosixFileSystem real_;
};

}  // namespace tollvane::testing
