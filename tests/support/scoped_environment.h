// Environment variables set for the lifetime of an object, for runs in the
// test's own process.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tollvane::testing {

// Sets environment variables ("NAME=value", or "NAME" to remove one) for
// its lifetime, for runs in this process.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<std::string>& changes) {
    for (const std::string& change : changes) {
      const std::size_t equals = change.find('=');
      const std::string name = change.substr(0, equals);
      const char* old = std::getenv(name.c_str());
      saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
      if (equals == std::string::npos) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), change.c_str() + equals + 1, 1);
      }
    }
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tollvane::testing
