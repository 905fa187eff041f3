// Temporary directories and file access for the tests.
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tollvane::testing {

// Makes a uniquely named directory, resolves file names against it for writing, reading and
// existence checks, and deletes the tree on destruction. Failures to make the directory or to open
// a file are recorded as non-fatal test failures, so the calling test carries on.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tollvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overloads keep a failed cleanup from throwing out of the destructor.
  std::error_code ignored;
  // A test may leave a read-only directory behind; make it writable first.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file(name);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string TempDir::read(std::string_view name) const { return readFile(file(name)); }

bool TempDir::exists(std::string_view name) const {
  struct stat info {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return ::lstat(file(name).c_str(), &info) == 0;
}

}  // namespace tollvane::testing
