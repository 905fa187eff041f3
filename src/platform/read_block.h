// A block of reads of a quote list, kept as their texts, so that the thread
// that reads a list hands them on and others scan them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/line_reader.h"

namespace tollvane {

class ReadBlock {
 public:
  // Room for `capacity` reads, at least 1. Throws std::bad_alloc.
  explicit ReadBlock(std::size_t capacity);

  // Empties the block, then reads from `list` until the block is full or a
  // read does not return kLine. Each read keeps its characters and its text
  // (LineReader::characters and LineReader::text).
  // Returns kLine when the block was filled, otherwise what the read that
  // stopped it returned.
  ReadStatus fill(LineReader& list);

  std::size_t size() const { return size_; }
  // The text of read `i`, up to its first NUL.
  std::string_view operator[](std::size_t i) const { return {bytes_.get() + begin(i), textLengths_[i]}; }
  // Every character of read `i`, NUL bytes included (LineReader::characters).
  std::string_view characters(std::size_t i) const { return {bytes_.get() + begin(i), ends_[i] - begin(i)}; }

 private:
  std::uint32_t begin(std::size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }

  std::size_t capacity_;
  std::size_t size_ = 0;
  std::unique_ptr<char[]> bytes_;
  // Where the characters of each read end in bytes_, and the length of its
  // text.
  std::unique_ptr<std::uint32_t[]> ends_;
  std::unique_ptr<std::uint8_t[]> textLengths_;
};

}  // namespace tollvane
