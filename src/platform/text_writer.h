// A text-mode output stream for the console and the reports: formatted
// writes from printf-style templates, every "\n" written as CR LF (newlines
// that come from data too), nothing added at the end. Output is buffered and
// translated in bulk. The writer remembers whether any write or the close
// failed; after a failure it drops further output.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/byte_stream.h"
#include "platform/format.h"

namespace tollvane {

class TextWriter final : private FormatSink {
 public:
  // Writes through `sink`. With `flushEachWrite` every write goes out at once,
  // as the console needs.
  explicit TextWriter(std::unique_ptr<ByteSink> sink, bool flushEachWrite = false);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // One formatted write.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Writes the buffered output and closes the sink. Returns false when any
  // write or the close failed. Later calls return the same result.
  bool close();

  // True when a write has failed so far.
  bool failed() const { return failed_; }

 private:
  void append(const char* data, std::size_t size) override;
  void appendFill(char c, std::size_t count) override;
  void flush();

  std::unique_ptr<ByteSink> sink_;
  bool flushEachWrite_;
  bool failed_ = false;
  bool closed_ = false;
  std::size_t used_ = 0;
  char buffer_[64 * 1024];
};

}  // namespace tollvane
