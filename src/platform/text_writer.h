// A text-mode output stream for the console and the reports: formatted
// writes from templates checked at compile time (see text_template.h), every
// "\n" written as CR LF, nothing added at the end. Output is buffered. The
// writer remembers whether any write or the close failed; after a failure it
// drops further output.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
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

  // One formatted write: report.print<"%8u (%3u) %-21s">(laterRank, earlierRank, name).
  // The template is a string literal; its arguments have exactly the types
  // that its conversions take. Each template has one routine, out of line,
  // in which its text and its widths are constants: a print that fits in
  // the buffer copies its text in pieces of constant size and pads each
  // field with one store of the field's width, which the field's bytes then
  // overwrite in part.
  template <TemplateLiteral kLiteral, TemplateArgument... Args>
  [[gnu::noinline]] void print(Args... args) {
    using Text = TextTemplate<kLiteral, Args...>;
    if (closed_) return;
    const std::array<PrintField, sizeof...(Args)> fields{field(args)...};
    [&]<std::size_t... S>(std::index_sequence<S...>) {
      const std::size_t bound = (Text::kTextSize + ... + sizeBound<Text, S>(fields.data()));
      const bool newline = (false || ... || hasNewline<Text, S>(fields.data()));
      if (!newline && bound <= capacity_ - used_) {
        char* out = buffer_.get() + used_;
        ((out = writeStep<Text, S>(fields.data(), out)), ...);
        used_ = static_cast<std::size_t>(out - buffer_.get());
      } else {
        printAcrossFlushes(Text::kChars.data(), Text::kSteps.data(), Text::kStepCount, fields.data());
      }
    }(std::make_index_sequence<Text::kStepCount>{});
    if (options_.flushEachWrite) flush();
  }

  // Writes what the memory writer `made` holds, as it stands, and empties
  // `made`. What it holds is written straight, without a copy into the
  // buffer, when it is a quarter of the buffer or more.
  void append(TextWriter& made);

  // The bytes handed to the sink so far, counted also after a write that
  // failed.
  std::size_t sentBytes() const { return sent_; }
  // Starts the sink's writeback of the `size` sent bytes from `offset`.
  void startWriteback(std::size_t offset, std::size_t size) {
    if (sink_) sink_->startWriteback(offset, size);
  }

  // A memory writer's output so far, and emptying it.
  std::string_view contents() const { return {buffer_.get(), used_}; }
  void clear() { used_ = 0; }

  // Writes the buffered output and closes the sink. Returns false when any
  // write or the close failed. Later calls return the same result.
  bool close();

 private:
  // A print argument: a number as its sign and magnitude, or a text and
  // whether it holds a newline that is to be written as CR LF.
  struct PrintField {
    std::string_view text;
    unsigned magnitude = 0;
    bool negative = false;
    bool hasNewline = false;
  };
  static PrintField field(unsigned value) { return {{}, value, false, false}; }
  static PrintField field(int value) {
    return {{}, value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value), value < 0, false};
  }
  PrintField field(std::string_view text) const {
    return {text, 0, false, options_.translateArgumentNewlines && text.find('\n') != std::string_view::npos};
  }
  PrintField field(const char* text) const;
  PrintField field(CheckedText text) const {
    return {text.text, 0, false, options_.translateArgumentNewlines && text.hasNewline};
  }

  // Step S of a template is read from the template's array of steps where it
  // is needed, rather than passed as a template argument of its own: clang 14,
  // which builds the fuzz targets, crashes generating code that reads a
  // member of a class-type template argument.

  // The most bytes that a step can write: its text, or its field's width or
  // text.
  static constexpr std::size_t kMaxDigits = 11;  // a sign and ten digits
  template <typename Text, std::size_t S>
  static std::size_t sizeBound(const PrintField* fields) {
    constexpr TemplateStep kStep = Text::kSteps[S];
    if constexpr (kStep.kind != TemplateStep::Kind::kArgument) {
      return 0;  // counted in the template's text size
    } else if constexpr (kStep.conversion.kind == Conversion::Kind::kString) {
      return std::max<std::size_t>(kStep.conversion.width, fields[kStep.argument].text.size());
    } else {
      return std::max<std::size_t>(kStep.conversion.width, kMaxDigits);
    }
  }
  template <typename Text, std::size_t S>
  static bool hasNewline(const PrintField* fields) {
    constexpr TemplateStep kStep = Text::kSteps[S];
    if constexpr (kStep.kind == TemplateStep::Kind::kArgument) return fields[kStep.argument].hasNewline;
    return false;
  }

  // Writes a step at `out`, where there is room for its size bound, and
  // returns its end.
  template <typename Text, std::size_t S>
  static char* writeStep(const PrintField* fields, char* out) {
    constexpr TemplateStep kStep = Text::kSteps[S];
    if constexpr (kStep.kind == TemplateStep::Kind::kText) {
      std::memcpy(out, Text::kChars.data() + kStep.begin, kStep.size);
      return out + kStep.size;
    } else if constexpr (kStep.kind == TemplateStep::Kind::kLineEnd) {
      std::memcpy(out, "\r\n", 2);
      return out + 2;
    } else {
      return place(kStep.conversion, fields[kStep.argument], out);
    }
  }

  // Writes a field at `out`, where there is room for its size bound, and
  // returns its end. The padding is one store of the field's width, which
  // the field's bytes then overwrite in part.
  static char* place(Conversion conversion, const PrintField& field, char* out) {
    if (conversion.kind == Conversion::Kind::kString) {
      const std::size_t size = field.text.size();
      const std::size_t pad = conversion.width > size ? conversion.width - size : 0;
      if (conversion.width > 0) std::memset(out, ' ', conversion.width);
      std::memcpy(conversion.leftAlign ? out : out + pad, field.text.data(), size);
      return out + size + pad;
    }
    const std::size_t digits = digitCount(field.magnitude);
    const std::size_t size = digits + (field.negative ? 1 : 0);
    const std::size_t pad = conversion.width > size ? conversion.width - size : 0;
    const bool zeros = conversion.zeroPad && !conversion.leftAlign;
    if (conversion.width > 0) std::memset(out, zeros ? '0' : ' ', conversion.width);
    char* at = conversion.leftAlign ? out : out + pad;
    // Zeros go between the sign and the digits, blanks in front of the sign.
    if (field.negative) *(zeros ? out : at) = '-';
    at += field.negative ? 1 : 0;
    std::to_chars(at, at + digits, field.magnitude);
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

  // The general route of a print: any padding, across flushes, newlines
  // translated.
  void printAcrossFlushes(const char* literal, const TemplateStep* steps, std::size_t stepCount,
                          const PrintField* fields);
  void appendField(Conversion conversion, const PrintField& field);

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
  std::size_t sent_ = 0;
  bool failed_ = false;
  bool closed_ = false;
};

}  // namespace tollvane
