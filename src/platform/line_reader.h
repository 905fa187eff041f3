// Text-mode line reads of a quote list, as a DOS text stream delivers them:
// CR LF arrives as one "\n", a lone CR is an ordinary byte, and a Ctrl-Z that
// is the very last byte of the file is the end of the file. Each read fills a
// 128-byte line buffer: at most 127 characters, up to and including the "\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/byte_stream.h"

namespace tollvane {

enum class ReadStatus { kLine, kEnd, kError };

// Is told of the reads of a list, in order, each as LineReader::characters()
// gives it: the check of --check.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // One read: every character it delivered, NUL bytes included. Its "\n",
  // when it has one, is its last character.
  virtual void onRead(std::string_view characters) = 0;
};

class LineReader {
 public:
  static constexpr std::size_t kLineBufferSize = 128;

  explicit LineReader(std::unique_ptr<ByteSource> source);

  // Reads the next line into the line buffer. Returns kLine with at least one
  // character read, kEnd when the stream was at its end before any character,
  // and kError when the stream failed (even after some characters).
  ReadStatus readLine();

  // The last line read, terminated by a NUL. A NUL byte inside the line ends
  // what a reader of this C string sees.
  const char* line() const { return line_; }
  // What a reader of that C string sees: the line up to its first NUL,
  // known without a scan of the line just copied. It holds at most one
  // newline, as its last character.
  std::string_view text() const { return {line_, textLength_}; }
  // Every character the last read delivered, NUL bytes included. Its "\n",
  // when it has one, is its last character.
  std::string_view characters() const { return {line_, length_}; }

  // Reads whole lines of the usual kind that the buffer holds from the next
  // read on, at most `most`, as readLine() would, but straight into a block:
  // each read's characters go to `bytes` + `used`, which grows by their
  // count, its end to the next of `ends`, and the length of its text (up to
  // its first NUL) to the next of `textLengths`. `bytes` needs
  // kLineBufferSize bytes of room for each read. Returns the number of
  // reads, 0 when the next read is not of that kind (it needs a refill, is
  // long, or ends the list), for readLine() to make.
  std::size_t readLines(std::size_t most, char* bytes, std::uint32_t& used, std::uint32_t* ends,
                        std::uint8_t* textLengths);


 private:
  static constexpr int kEndOfStream = -1;
  static constexpr int kStreamError = -2;
  static constexpr unsigned char kCtrlZ = 26;

  // The next raw byte without consuming it, or kEndOfStream / kStreamError.
  int peekRaw();
  // The next character after text-mode translation, consumed.
  int nextChar();
  bool refill();

  std::unique_ptr<ByteSource> source_;
  char buffer_[64 * 1024];
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  char line_[kLineBufferSize] = {};
  std::size_t textLength_ = 0;
  std::size_t length_ = 0;
};

}  // namespace tollvane
