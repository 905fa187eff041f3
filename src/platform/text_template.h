// A printf-style template that the compiler checks and splits. The template
// is the literal given to a print as its template argument,
// writer.print<"%8u (%3u)\n">(laterRank, earlierRank); at compile time it
// becomes the steps of that print: the stretches of text in front of each
// conversion and behind the last one, which are copied as they stand, a CR
// LF for each newline, and the conversions, each checked against the type
// of its argument. A template with more or fewer conversions than
// arguments, a conversion of the wrong type or one the writer does not know
// does not compile.
//
// Conversions: %u (unsigned), %d (int), %s (const char*, std::string_view or
// CheckedText), each with an optional "-" flag (align left), "0" flag (pad a
// number with zeros behind its sign) and field width; and %% for a percent
// sign.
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
// that the print need not search it. Without hasNewline the text is written
// as it stands, any newline in it included: a number's text, which holds
// none, or a text whose line ends are already those of its output (the
// help's bare LFs). A name from a list carries what its scan found.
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

// A template's literal as the template argument of a print.
template <std::size_t N>
struct TemplateLiteral {
  consteval TemplateLiteral(const char (&literal)[N]) {  // NOLINT: implicit, so that a print takes the literal
    for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
  }
  char text[N];
};

// One step of a print: a stretch of the literal, written as it stands; the
// CR LF of a newline of the literal; or an argument, written by its
// conversion.
struct TemplateStep {
  enum class Kind : unsigned char { kText, kLineEnd, kArgument };
  Kind kind = Kind::kText;
  std::uint16_t begin = 0;  // where a stretch begins in the literal
  std::uint16_t size = 0;   // the bytes a stretch or a line end writes
  std::uint8_t argument = 0;
  Conversion conversion{};
};

// The steps of the template `kLiteral` for arguments of the types Args, and
// the bytes its text writes.
template <TemplateLiteral kLiteral, TemplateArgument... Args>
class TextTemplate {
 private:
  // The widest field width.
  static constexpr std::size_t kMaxWidth = 255;

  // Calls add(step) for each step of the template in order. Runs at compile
  // time only; a template it rejects fails to compile, with one of the
  // messages below.
  template <typename Add>
  static constexpr void parse(Add add) {
    constexpr std::array<Conversion::Kind, sizeof...(Args)> argumentKinds{conversionKindOf<Args>()...};
    const char* literal = kLiteral.text;
    std::size_t argument = 0;
    std::size_t textBegin = 0;
    // Ends the current stretch of text at `end`; the next begins at `next`.
    auto endText = [&](std::size_t end, std::size_t next) {
      if (end > textBegin) {
        add({TemplateStep::Kind::kText, static_cast<std::uint16_t>(textBegin),
             static_cast<std::uint16_t>(end - textBegin), 0, {}});
      }
      textBegin = next;
    };
    std::size_t i = 0;
    while (literal[i] != '\0') {
      if (i >= 0xFFFF) throw "the template is longer than 65535 characters";
      if (literal[i] == '\n') {
        endText(i, i + 1);
        add({TemplateStep::Kind::kLineEnd, 0, 2, 0, {}});
        ++i;
      } else if (literal[i] != '%') {
        ++i;
      } else if (literal[i + 1] == '%') {
        // The first "%" stays with the text, the second is dropped.
        endText(i + 1, i + 2);
        i += 2;
      } else {
        const std::size_t conversionBegin = i;
        const Conversion conversion = parseConversion(literal, ++i);
        if (argument == sizeof...(Args)) throw "the template has more conversions than arguments";
        if (conversion.kind != argumentKinds[argument]) throw "an argument's type does not fit its conversion";
        endText(conversionBegin, i);
        add({TemplateStep::Kind::kArgument, 0, 0, static_cast<std::uint8_t>(argument++), conversion});
      }
    }
    if (argument != sizeof...(Args)) throw "the template has fewer conversions than arguments";
    endText(i, i);
  }

  // Parses the conversion whose flags begin at literal[i] and moves `i`
  // behind it.
  static constexpr Conversion parseConversion(const char* literal, std::size_t& i) {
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

 public:
  // The literal's characters, which the stretches of text are copied from
  // (a copy of its own, for the reason in TextWriter's steps).
  static constexpr std::array<char, sizeof kLiteral.text> kChars = [] {
    std::array<char, sizeof kLiteral.text> chars{};
    for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = kLiteral.text[i];
    return chars;
  }();
  static constexpr std::size_t kStepCount = [] {
    std::size_t count = 0;
    parse([&count](TemplateStep) { ++count; });
    return count;
  }();
  static constexpr std::array<TemplateStep, kStepCount> kSteps = [] {
    std::array<TemplateStep, kStepCount> steps{};
    std::size_t count = 0;
    parse([&](TemplateStep step) { steps[count++] = step; });
    return steps;
  }();
  static constexpr std::size_t kTextSize = [] {
    std::size_t size = 0;
    for (const TemplateStep& step : kSteps) size += step.kind == TemplateStep::Kind::kArgument ? 0 : step.size;
    return size;
  }();

};

}  // namespace tollvane
