// A text-mode output stream for the console and the reports: formatted
// writes from templates checked at compile time (see text_template.h), every
// "\n" written as CR LF, nothing added at the end. Output is buffered. The
// writer remembers whether any write or the close failed; after a failure it
// drops further output.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/byte_stream.h"
#include "platform/text_template.h"

namespace tollvane {

struct TextWriterOptions {
  // Every print goes out at once, as the console needs.
  bool flushEachWrite = false;
  // Newlines in the text of "%s" arguments are written as CR LF too; without
  // this they stay single LFs. Newlines of the template are always CR LF.
  bool translateArgumentNewlines = true;
  // Bytes held before they are written to the sink; at least one.
  std::size_t bufferSize = 256 * 1024;
};

class TextWriter final {
 public:
  // Writes through `sink`. The buffer is allocated here; std::bad_alloc
  // when there is no memory for it.
  explicit TextWriter(std::unique_ptr<ByteSink> sink, TextWriterOptions options = {});
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // One formatted write: report.print("%8u (%3u) %-21s", laterRank, earlierRank, name).
  // The template is a string literal; its arguments have exactly the types
  // that its conversions take. Inlined at every call, so that the compiler
  // turns the template's text into stores of constants.
  template <typename... Args>
  [[gnu::always_inline]] void print(const TextTemplate<std::type_identity_t<Args>...>& text, Args... args) {
    if (closed_) return;
    auto appendPiece = [this, &text](std::size_t i) {
      text.writePiece(i, [this](std::string_view run) { appendText(run); });
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((appendPiece(I), appendArgument(text.conversion(I), args)), ...);
    }(std::index_sequence_for<Args...>{});
    appendPiece(sizeof...(Args));
    if (options_.flushEachWrite) flush();
  }

  // Writes the buffered output and closes the sink. Returns false when any
  // write or the close failed. Later calls return the same result.
  bool close();

 private:
  // Padding is written in blocks of this many bytes: a few moves instead of
  // a library call.
  static constexpr std::size_t kBlock = 32;
  // Holds the digits of any number, so that they are converted in place.
  static constexpr std::size_t kMinBufferSize = 16;

  // How an argument of some size is padded to its conversion's width.
  struct Padding {
    unsigned before;  // `fill` characters in front of the argument
    unsigned after;   // blanks behind it
    char fill;        // '0' or ' '
  };
  static Padding paddingOf(Conversion conversion, std::size_t size);
  // Reserves the field of an argument of `size` bytes and writes its
  // padding in blocks; returns where the argument's bytes go. Null when
  // the field does not fit in the buffer or needs more than a block of
  // padding: then the padding is written piece by piece.
  char* placeField(Padding padding, std::size_t size);

  // The conversion of one argument, one routine for each type.
  void appendArgument(Conversion conversion, unsigned value);
  void appendArgument(Conversion conversion, int value);
  void appendArgument(Conversion conversion, const char* text);
  void appendArgument(Conversion conversion, std::string_view text);
  void appendNumber(Conversion conversion, unsigned magnitude, bool negative);
  // Writes a "%s" argument, which holds a newline when `hasNewline`.
  void appendString(Conversion conversion, std::string_view text, bool hasNewline);
  // The general routes of the two: any padding, across flushes, newlines
  // translated. Kept out of line, so that the common route stays short.
  [[gnu::noinline]] void appendNumberPieceByPiece(Padding padding, unsigned magnitude, bool negative);
  [[gnu::noinline]] void appendStringPieceByPiece(Padding padding, std::string_view text, bool hasNewline);

  // Writes `text` as it stands.
  void appendText(std::string_view text) {
    if (text.size() <= capacity_ - used_) {
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      appendTextAcrossFlushes(text);
    }
  }
  // Writes `count` copies of `c`.
  void appendFill(char c, std::size_t count) {
    if (count <= kBlock && kBlock <= capacity_ - used_) {
      std::memset(buffer_.get() + used_, c, kBlock);
      used_ += count;
    } else {
      appendFillAcrossFlushes(c, count);
    }
  }
  void appendTextAcrossFlushes(std::string_view text);
  void appendFillAcrossFlushes(char c, std::size_t count);
  void flush();

  std::unique_ptr<ByteSink> sink_;
  TextWriterOptions options_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  bool closed_ = false;
};

}  // namespace tollvane
