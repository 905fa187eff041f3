// The records of a delimited list: its lines, where a line break inside a
// quoted field continues the record on the next line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/line_reader.h"

namespace tollvane {

class DelimitedReader {
 public:
  explicit DelimitedReader(std::unique_ptr<ByteSource> source);

  // The delimiter of the records after the header, whose quotes then open
  // only at the start of a field.
  void setDelimiter(char delimiter) { delimiter_ = delimiter; }

  // Appends the next record that is not blank (nothing but spaces, and TABs
  // that are not the delimiter) to `bytes`, without its line end (LF or
  // CR LF; those inside it stay as they are), and stores the number of the
  // line it begins on (from 1) in `line`. A byte order mark in front of the first
  // record is skipped. Returns kLine, kEnd when no record is left, or kError
  // when the list could not be read.
  ReadStatus readRecord(std::string& bytes, std::size_t& line);

  // Whether the last record read ends inside quotes: the list ended before
  // its quoted field did.
  bool unclosedQuote() const { return unclosedQuote_; }

 private:
  // Appends the bytes up to the next LF (without it and a CR before it,
  // which `crLf` tells of). Returns kLine when a line was read, kEnd when
  // the list was at its end.
  ReadStatus appendLine(std::string& bytes, bool& crLf);
  bool refill();

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  bool unclosedQuote_ = false;
  char delimiter_ = '\0';
  std::size_t lines_ = 0;
};

// A block of records of a delimited list, which the thread that reads the
// list hands on to be read by their layout elsewhere.
class RecordBlock {
 public:
  // Room for `capacity` records, at least 1.
  explicit RecordBlock(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

  // Empties the block, then reads records until it is full or a read does
  // not return kLine. Returns kLine when the block was filled, otherwise
  // what the read that stopped it returned.
  ReadStatus fill(DelimitedReader& list);

  std::size_t size() const { return lines_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return {bytes_.data() + begin, ends_[i] - begin};
  }
  // The line that record `i` begins on.
  std::size_t line(std::size_t i) const { return lines_[i]; }
  // The bytes of every record.
  std::size_t bytes() const { return bytes_.size(); }
  // Whether the last record ends inside quotes.
  bool unclosedQuote() const { return unclosedQuote_; }

 private:
  std::size_t capacity_;
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<std::size_t> lines_;
  bool unclosedQuote_ = false;
};

}  // namespace tollvane
