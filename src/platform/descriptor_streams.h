// Byte streams on open file descriptors: the quote lists, the reports and
// the console.
#pragma once

#include <cstddef>

#include "platform/byte_stream.h"

namespace tollvane {

// Reads an open descriptor, which it closes when it is destroyed.
class DescriptorSource final : public ByteSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  ~DescriptorSource() override;
  DescriptorSource(const DescriptorSource&) = delete;
  DescriptorSource& operator=(const DescriptorSource&) = delete;

  long read(char* buffer, std::size_t size) override;

 private:
  int fd_;
};

// Writes an open descriptor; an owned one is closed by close() or, at the
// latest, when the sink is destroyed.
class DescriptorSink final : public ByteSink {
 public:
  DescriptorSink(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~DescriptorSink() override { close(); }
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;

  bool write(const char* data, std::size_t size) override;
  bool close() override;
  void startWriteback(std::size_t offset, std::size_t size) override;

 private:
  int fd_;
  bool owned_;
};

}  // namespace tollvane
