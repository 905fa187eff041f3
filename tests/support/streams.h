// In-memory byte streams for tests: a source that can fail part-way and a
// sink that can refuse writes or the close.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"

namespace tollvane::testing {

class MemorySource final : public ByteSource {
 public:
  // Delivers `bytes` in reads of at most `chunk` bytes; with `failAfter` set,
  // the read that would pass that many bytes fails instead.
  explicit MemorySource(std::string bytes, std::size_t chunk = 7,
                        std::size_t failAfter = std::string::npos)
      : bytes_(std::move(bytes)), chunk_(chunk), failAfter_(failAfter) {}

  long read(char* buffer, std::size_t size) override {
    if (position_ >= failAfter_) return kError;
    std::size_t count = std::min({size, chunk_, bytes_.size() - position_});
    if (failAfter_ != std::string::npos && position_ + count > failAfter_) return kError;
    if (count == 0) return kEnd;
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return static_cast<long>(count);
  }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t failAfter_;
  std::size_t position_ = 0;
};

// Collects what is written into a string that the test keeps.
class MemorySink final : public ByteSink {
 public:
  explicit MemorySink(std::string& out, bool failWrites = false, bool failClose = false)
      : out_(out), failWrites_(failWrites), failClose_(failClose) {}

  bool write(const char* data, std::size_t size) override {
    if (failWrites_) return false;
    out_.append(data, size);
    return true;
  }
  bool close() override { return !failClose_; }

 private:
  std::string& out_;
  bool failWrites_;
  bool failClose_;
};

inline std::unique_ptr<ByteSource> sourceOf(std::string_view bytes, std::size_t chunk = 7) {
  return std::make_unique<MemorySource>(std::string(bytes), chunk);
}

}  // namespace tollvane::testing
