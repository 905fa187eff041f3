// A printf-style template that the compiler checks and splits. A
// TextTemplate is made from a string literal at compile time: the text in
// front of each conversion and behind the last one, as stretches of the
// literal that are copied as they stand, each newline marked to be written
// as CR LF; and the conversions, each checked against the type of its
// argument. A template with more or fewer conversions than arguments, a
// conversion of the wrong type or one the writer does not know does not
// compile. The stretches point into the literal, which lives as long as the
// program, so a template is a few words that the compiler folds into the
// print (a copy of the text inside it would be rebuilt on every call).
//
// Conversions: %u (unsigned), %d (int), %s (const char*, std::string_view or CheckedText),
// each with an optional "-" flag (align left), "0" flag (pad a number with
// zeros behind its sign) and field width; and %% for a percent sign.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace tollvane {

// One conversion of a template and how it pads its argument's text.
struct Conversion {
  enum class Kind : unsigned char { kUnsigned, kSigned, kString };
  Kind kind = Kind::kString;
  bool leftAlign = false;
  bool zeroPad = false;
  std::uint8_t width = 0;
};

// A "%s" argument whose newline was looked for where the text was made, so
// that the print need not search it: a number's text, CheckedText{text},
// holds none; a name from a list carries what its scan found.
struct CheckedText {
  std::string_view text;
  bool hasNewline = false;
};

// The argument types that a conversion can take.
template <typename T>
concept TemplateArgument = std::is_same_v<T, unsigned> || std::is_same_v<T, int> ||
                           std::is_same_v<T, const char*> || std::is_same_v<T, char*> ||
                           std::is_same_v<T, std::string_view> || std::is_same_v<T, CheckedText>;

template <TemplateArgument T>
consteval Conversion::Kind conversionKindOf() {
  if constexpr (std::is_same_v<T, unsigned>) {
    return Conversion::Kind::kUnsigned;
  } else if constexpr (std::is_same_v<T, int>) {
    return Conversion::Kind::kSigned;
  } else {
    return Conversion::Kind::kString;
  }
}

template <TemplateArgument... Args>
class TextTemplate {
 public:
  // How many newlines and "%%" one template may hold; each splits a stretch
  // of its text.
  static constexpr std::size_t kMaxBreaks = 8;
  // The widest field width.
  static constexpr std::size_t kMaxWidth = 255;

  // Implicit, so that a print takes the literal as it is written. Runs at
  // compile time only; a template it rejects fails to compile at the call
  // site, with one of the messages below.
  template <std::size_t N>
  consteval TextTemplate(const char (&literal)[N]) : literal_(literal) {
    constexpr std::array<Conversion::Kind, sizeof...(Args)> argumentKinds{conversionKindOf<Args>()...};
    std::size_t argument = 0;
    std::size_t runBegin = 0;
    std::size_t runCount = 0;
    // Ends the current stretch at `end`; the next one begins at `next`.
    auto endRun = [&](std::size_t end, bool lineEnd, std::size_t next) {
      if (runCount == runs_.size()) throw "the template has more newlines and %% than TextTemplate::kMaxBreaks";
      runs_[runCount++] = {static_cast<std::uint16_t>(runBegin), static_cast<std::uint16_t>(end - runBegin), lineEnd};
      runBegin = next;
    };
    std::size_t i = 0;
    while (literal[i] != '\0') {
      if (i >= 0xFFFF) throw "the template is longer than 65535 characters";
      if (literal[i] == '\n') {
        endRun(i, true, i + 1);
        ++i;
      } else if (literal[i] != '%') {
        ++i;
      } else if (literal[i + 1] == '%') {
        // The first "%" stays with the text, the second is dropped.
        endRun(i + 1, false, i + 2);
        i += 2;
      } else {
        const std::size_t conversionBegin = i;
        const Conversion conversion = parseConversion(literal, ++i);
        if (argument == sizeof...(Args)) throw "the template has more conversions than arguments";
        if (conversion.kind != argumentKinds[argument]) throw "an argument's type does not fit its conversion";
        endRun(conversionBegin, false, i);
        conversions_[argument] = conversion;
        pieceRuns_[++argument] = static_cast<std::uint8_t>(runCount);
      }
    }
    if (argument != sizeof...(Args)) throw "the template has fewer conversions than arguments";
    endRun(i, false, i);
    pieceRuns_[argument + 1] = static_cast<std::uint8_t>(runCount);
    for (std::size_t r = 0; r < runCount; ++r) textSize_ += runs_[r].size + (runs_[r].lineEnd ? 2u : 0u);
  }

  // Calls write(text) with each stretch of the text in front of conversion
  // `i`, every newline given as "\r\n"; piece sizeof...(Args) is the text
  // behind the last conversion.
  template <typename Write>
  [[gnu::always_inline]] constexpr void writePiece(std::size_t i, Write&& write) const {
    // A loop of fixed length, which the compiler unrolls at each print
    // (100k lines, paired: without the unroll 1.016x the wall time and 2.6 %
    // more instructions).
    static_assert(kMaxBreaks + 1 <= 16, "the unroll below covers the whole loop");
#pragma GCC unroll 16
    for (std::size_t k = 0; k <= kMaxBreaks; ++k) {
      const std::size_t r = pieceRuns_[i] + k;
      if (r == pieceRuns_[i + 1]) return;
      write(std::string_view(literal_ + runs_[r].begin, runs_[r].size));
      if (runs_[r].lineEnd) write(std::string_view("\r\n", 2));
    }
  }
  constexpr Conversion conversion(std::size_t i) const { return conversions_[i]; }
  // The bytes of all pieces together, each newline counted as CR LF.
  constexpr std::size_t textSize() const { return textSize_; }

 private:
  // A stretch of the literal that is written as it stands; with `lineEnd`
  // a newline follows it, which is written as CR LF.
  struct Run {
    std::uint16_t begin = 0;
    std::uint16_t size = 0;
    bool lineEnd = false;
  };

  // Parses the conversion whose flags begin at literal[i] and moves `i`
  // behind it.
  template <std::size_t N>
  static constexpr Conversion parseConversion(const char (&literal)[N], std::size_t& i) {
    Conversion conversion;
    for (;; ++i) {
      if (literal[i] == '-') {
        conversion.leftAlign = true;
      } else if (literal[i] == '0') {
        conversion.zeroPad = true;
      } else {
        break;
      }
    }
    std::size_t width = 0;
    while (literal[i] >= '0' && literal[i] <= '9') {
      width = width * 10 + static_cast<std::size_t>(literal[i++] - '0');
      if (width > kMaxWidth) throw "a field width is larger than TextTemplate::kMaxWidth";
    }
    conversion.width = static_cast<std::uint8_t>(width);
    switch (literal[i]) {
      case 'u':
        conversion.kind = Conversion::Kind::kUnsigned;
        break;
      case 'd':
        conversion.kind = Conversion::Kind::kSigned;
        break;
      case 's':
        if (conversion.zeroPad) throw "the 0 flag pads numbers only";
        conversion.kind = Conversion::Kind::kString;
        break;
      default:
        throw "the writer knows the conversions %u, %d, %s and %% only";
    }
    ++i;
    return conversion;
  }

  const char* literal_;
  std::array<Run, sizeof...(Args) + 1 + kMaxBreaks> runs_{};
  // Piece i is runs_[pieceRuns_[i]] up to runs_[pieceRuns_[i + 1]].
  std::array<std::uint8_t, sizeof...(Args) + 2> pieceRuns_{};
  std::array<Conversion, sizeof...(Args)> conversions_{};
  std::size_t textSize_ = 0;
};

}  // namespace tollvane
