// A fresh temporary directory for a test, removed with everything in it.
#pragma once

#include <string>
#include <string_view>

namespace tollvane::testing {

// The bytes of the file at `path`; fails the test when it cannot be read.
std::string readFile(const std::string& path);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Writes `bytes` to the file `name` in the directory.
  void write(std::string_view name, std::string_view bytes) const;
  // The bytes of the file `name`; fails the test when it cannot be read.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace tollvane::testing
