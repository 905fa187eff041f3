// A text-mode output stream for the console and the reports: formatted
// writes from templates checked at compile time (see text_template.h), every
// "\n" written as CR LF, nothing added at the end. Output is buffered. The
// writer remembers whether any write or the close failed; after a failure it
// drops further output.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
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
  // A writer into memory, for output that is made on one thread and written
  // by another with append(): its buffer of options.bufferSize bytes grows
  // as the output needs (std::bad_alloc when it cannot), and nothing is
  // written anywhere.
  explicit TextWriter(TextWriterOptions options);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // One formatted write: report.print("%8u (%3u) %-21s", laterRank, earlierRank, name).
  // The template is a string literal; its arguments have exactly the types
  // that its conversions take. Inlined at every call, so that the compiler
  // turns the template's text into stores of constants and each field's
  // padding into code for its width (100k lines, paired: out of line, the
  // run takes 1.34x the wall time and 1.45x the instructions).
  template <typename... Args>
  [[gnu::always_inline]] void print(const TextTemplate<std::type_identity_t<Args>...>& text, Args... args) {
    if (closed_) return;
    printFields(text, field(args)...);
    if (options_.flushEachWrite) flush();
  }

  // Writes what the memory writer `made` holds, as it stands, and empties
  // `made`.
  void append(TextWriter& made);

  // A memory writer's output so far, and emptying it.
  std::string_view contents() const { return {buffer_.get(), used_}; }
  void clear() { used_ = 0; }

  // Writes the buffered output and closes the sink. Returns false when any
  // write or the close failed. Later calls return the same result.
  bool close();

 private:
  // A "%s" argument with its size, and whether it holds a newline that is
  // to be written as CR LF.
  struct TextField {
    std::string_view text;
    bool hasNewline;
  };
  // A "%u" or "%d" argument as a sign and a magnitude.
  struct NumberField {
    unsigned magnitude;
    bool negative;
  };
  NumberField field(unsigned value) const { return {value, false}; }
  NumberField field(int value) const {
    return {value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value), value < 0};
  }
  TextField field(std::string_view text) const {
    return {text, options_.translateArgumentNewlines && text.find('\n') != std::string_view::npos};
  }
  TextField field(const char* text) const;
  TextField field(CheckedText text) const { return {text.text, options_.translateArgumentNewlines && text.hasNewline}; }

  // The most bytes that a field can take: its width or its text.
  static constexpr std::size_t kMaxDigits = 11;  // a sign and ten digits
  static std::size_t sizeBound(Conversion conversion, NumberField) {
    return std::max<std::size_t>(conversion.width, kMaxDigits);
  }
  static std::size_t sizeBound(Conversion conversion, TextField field) {
    return std::max<std::size_t>(conversion.width, field.text.size());
  }
  static constexpr bool hasNewline(NumberField) { return false; }
  static bool hasNewline(TextField field) { return field.hasNewline; }

  // A print whose whole text fits in the buffer is written straight into
  // it; any other goes piece by piece, across flushes. The lambdas are
  // inlined too (100k lines, paired: left to the compiler, 1.017x the wall
  // time and 0.6 % more instructions).
  template <typename Template, typename... Fields>
  [[gnu::always_inline]] void printFields(const Template& text, Fields... fields) {
    using Indices = std::index_sequence_for<Fields...>;
    const std::size_t bound = [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
      return (text.textSize() + ... + sizeBound(text.conversion(I), fields));
    }(Indices{});
    if (bound <= capacity_ - used_ && !(false || ... || hasNewline(fields))) {
      char* out = buffer_.get() + used_;
      auto copyPiece = [&out, &text](std::size_t i) __attribute__((always_inline)) {
        text.writePiece(i, [&out](std::string_view run) __attribute__((always_inline)) {
          std::memcpy(out, run.data(), run.size());
          out += run.size();
        });
      };
      [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
        ((copyPiece(I), out = place(text.conversion(I), fields, out)), ...);
      }(Indices{});
      copyPiece(sizeof...(Fields));
      used_ = static_cast<std::size_t>(out - buffer_.get());
      return;
    }
    // Inlined as well: an outlined route would need a copy of the template in
    // memory, which every print would then build first.
    auto appendPiece = [this, &text](std::size_t i) __attribute__((always_inline)) {
      text.writePiece(i, [this](std::string_view run) __attribute__((always_inline)) { appendText(run); });
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
      ((appendPiece(I), appendPieceByPiece(text.conversion(I), fields)), ...);
    }(Indices{});
    appendPiece(sizeof...(Fields));
  }

  // Writes a field at `out`, where there is room for its size bound, and
  // returns its end. Inlined, so that the width and the flags of each
  // conversion are constants: the padding is one store of constant size,
  // which the field's own bytes then overwrite in part.
  [[gnu::always_inline]] static char* place(Conversion conversion, NumberField number, char* out) {
    const std::size_t digits = digitCount(number.magnitude);
    const std::size_t size = digits + (number.negative ? 1 : 0);
    const std::size_t pad = conversion.width > size ? conversion.width - size : 0;
    const bool zeros = conversion.zeroPad && !conversion.leftAlign;
    if (conversion.width > 0) std::memset(out, zeros ? '0' : ' ', conversion.width);
    char* at = conversion.leftAlign ? out : out + pad;
    // Zeros go between the sign and the digits, blanks in front of the sign.
    if (number.negative) *(zeros ? out : at) = '-';
    at += number.negative ? 1 : 0;
    std::to_chars(at, at + digits, number.magnitude);
    return out + size + pad;
  }
  [[gnu::always_inline]] static char* place(Conversion conversion, TextField field, char* out) {
    const std::size_t size = field.text.size();
    const std::size_t pad = conversion.width > size ? conversion.width - size : 0;
    if (conversion.width > 0) std::memset(out, ' ', conversion.width);
    std::memcpy(conversion.leftAlign ? out : out + pad, field.text.data(), size);
    return out + size + pad;
  }
  // The number of decimal digits of `magnitude`, which std::to_chars then
  // writes straight into their place. The bit width times 1233 / 4096 (just
  // below log10 2) is the digit count or one less, and one compare with a
  // power of ten settles which.
  static std::size_t digitCount(unsigned magnitude) {
    static_assert(sizeof magnitude == 4, "at most ten digits");
    static constexpr unsigned kPowersOfTen[] = {1u,      10u,      100u,      1000u,      10000u,
                                                100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
    const unsigned value = magnitude | 1u;  // 0 has one digit, as 1 has
    const unsigned estimate = (static_cast<unsigned>(std::bit_width(value)) * 1233u) >> 12;
    return estimate + (value >= kPowersOfTen[estimate] ? 1u : 0u);
  }

  // The general route of a field: any padding, across flushes, newlines
  // translated. Kept out of line, so that the common route stays short.
  [[gnu::noinline]] void appendPieceByPiece(Conversion conversion, NumberField number);
  [[gnu::noinline]] void appendPieceByPiece(Conversion conversion, TextField text);

  // Writes `text` as it stands.
  void appendText(std::string_view text) {
    if (text.size() <= capacity_ - used_) {
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      appendTextAcrossFlushes(text);
    }
  }
  void appendTextAcrossFlushes(std::string_view text);
  // Writes `count` copies of `c`.
  void appendFill(char c, std::size_t count);
  // Writes the buffered output to the sink; a memory writer grows its buffer
  // instead.
  void flush();

  std::unique_ptr<ByteSink> sink_;  // null for a memory writer
  TextWriterOptions options_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  bool closed_ = false;
};

}  // namespace tollvane
