// A text-mode output stream for the console and the reports: formatted
// writes from printf-style templates, every "\n" written as CR LF (newlines
// that come from data too), nothing added at the end. Output is buffered and
// translated in bulk. The writer remembers whether any write or the close
// failed; after a failure it drops further output.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/format.h"
#include "platform/format_engine.h"

namespace tollvane {

class TextWriter final {
 public:
  // Writes through `sink`. With `flushEachWrite` every write goes out at once,
  // as the console needs.
  explicit TextWriter(std::unique_ptr<ByteSink> sink, bool flushEachWrite = false);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // One formatted write. `format` is a string literal: the writer parses each
  // template once and keeps the parse, its text already in CR LF form.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Writes the buffered output and closes the sink. Returns false when any
  // write or the close failed. Later calls return the same result.
  bool close();

  // Writes `size` bytes of text as they stand, each "\n" as CR LF. The
  // formatter writes through these two.
  void append(const char* data, std::size_t size);
  // Writes `count` copies of `c`, which is not a newline.
  void appendFill(char c, std::size_t count);

 private:
  struct ParsedTemplate;
  struct TemplateSlot {
    const char* format = nullptr;  // null: the slot is free
    std::unique_ptr<ParsedTemplate> parse;
  };

  // The parse of `format`, or null when the table of parses is full.
  const ParsedTemplate* parsed(const char* format);
  // Parses `format` into the free `entry`; the first print of a template.
  const ParsedTemplate* parseInto(TemplateSlot& entry, const char* format);
  // Writes the pieces of `parse`, taking the arguments of its conversions
  // from `args`.
  void write(const ParsedTemplate& parse, va_list* args);
  void appendSlow(const char* data, std::size_t size);
  void appendTranslated(const char* data, std::size_t size);
  void flush();

  std::unique_ptr<ByteSink> sink_;
  bool flushEachWrite_;
  bool failed_ = false;
  bool closed_ = false;
  std::size_t used_ = 0;
  char buffer_[256 * 1024];
  // Parsed templates, found by the address of the literal.
  std::array<TemplateSlot, 128> templates_;
};

}  // namespace tollvane
