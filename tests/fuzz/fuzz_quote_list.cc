// Fuzz target for reading a quote list: the line reader, the earlier-list
// read, the later-list reads into slot 0, the ranking row of every later
// line and the findings of --check. The first input byte sets the size of
// the chunks in which the source delivers the bytes, so that CR LF pairs, a
// final Ctrl-Z and the ends of 127-character reads fall across refills of
// the reader's buffer; the rest is one quote list. It is read three times,
// with different chunk sizes: line by line against the reference reads, as
// the earlier list, and as the later list matched against that earlier list.
// A model of the scan, which keeps the bytes that a later line leaves in
// slot 0 for the next one, predicts every field, and what the findings of
// the later list say it keeps.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fuzz/reference.h"
#include "lists/code_index.h"
#include "lists/line_scan.h"
#include "lists/list_check.h"
#include "run/earlier_list_read.h"
#include "lists/ranking_row.h"
#include "lists/share_table.h"
#include "platform/line_reader.h"
#include "support/later_list_reader.h"
#include "support/streams.h"

namespace tollvane::fuzz {
namespace {

// Mostly small chunks, which end inside lines; the top sixteen selectors
// give 4 KiB up to the whole 64 KiB buffer of the reader.
std::size_t chunkFor(unsigned selector) {
  selector &= 0xFF;
  if (selector < 0xF0) return selector + 1;
  return (selector - 0xEF) * 4096;
}

std::unique_ptr<LineReader> readerOf(std::string_view list, unsigned selector) {
  return std::make_unique<LineReader>(testing::sourceOf(list, chunkFor(selector)));
}

// The fields of one slot as the model keeps them.
struct ModelSlot {
  char code[kCodeWidth + 1];
  char name[kNameWidth + 1];
  double price;
};

bool isCWhiteSpace(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }

// "%10c%20c%lf" on the text of a read: each character field takes the
// characters that are there, up to its width, and the first that finds none
// ends the scan; the price skips white space. What is not reached keeps its
// bytes.
void modelScan(std::string_view line, char* code, char* name, double& price) {
  std::size_t at = 0;
  auto take = [&](char* field, std::size_t width) {
    const std::size_t count = std::min(width, line.size() - at);
    std::copy_n(line.data() + at, count, field);
    at += count;
    return count > 0;
  };
  if (!take(code, kCodeWidth) || !take(name, kNameWidth)) return;
  while (at < line.size() && isCWhiteSpace(line[at])) ++at;
  const PriceItem item = referencePriceItem(line.substr(at));
  if (item.ok) price = item.value;
}

// A terminator behind the field, then trailing TABs and SPACEs replaced by
// terminators.
void modelTrim(char* text, std::size_t width) {
  text[width] = '\0';
  std::size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) text[--length] = '\0';
}

// A terminated text of at most `width` bytes without a trailing blank.
bool isTrimmed(const char* text, std::size_t width) {
  const void* terminator = std::memchr(text, '\0', width + 1);
  if (terminator == nullptr) return false;
  const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(terminator) - text);
  return length == 0 || (text[length - 1] != ' ' && text[length - 1] != '\t');
}

std::string fieldBytes(const char* field, std::size_t size) { return escaped(std::string_view(field, size)); }

// The findings of one list, as the check gives them.
struct CollectedFindings final : FindingSink {
  struct Finding {
    std::size_t line;
    std::string text;
  };
  void finding(std::size_t line, std::string_view text) override { found.push_back({line, std::string(text)}); }
  void moreFindings(std::size_t count) override {
    more += count;
    ++moreCalls;
  }
  std::vector<Finding> found;
  std::size_t more = 0;
  int moreCalls = 0;
};

// The line (from 1) of each read: a read goes on with the line of the read
// before when that one filled the line buffer without a line end.
std::vector<std::size_t> linesOfReads(const std::vector<std::string>& reads) {
  std::vector<std::size_t> lines;
  std::size_t line = 0;
  for (std::size_t n = 0; n < reads.size(); ++n) {
    const bool goesOn = n > 0 && reads[n - 1].size() == kMaxReadLength && reads[n - 1].back() != '\n';
    if (!goesOn) ++line;
    lines.push_back(line);
  }
  return lines;
}

// What holds for the findings of any list: in line order, on lines of the
// list, each one line of printable ASCII, at most the limit, then the count.
void checkFindings(const CollectedFindings& findings, std::size_t lineCount, const char* list) {
  const auto describe = [&](const std::string& what) { return std::string(list) + " findings: " + what; };
  check(findings.found.size() <= ListCheck::kMaxFindings && findings.moreCalls <= 1 &&
            (findings.moreCalls == 0 || (findings.more > 0 && findings.found.size() == ListCheck::kMaxFindings)),
        [&] { return describe("more than the limit, or a wrong count"); });
  std::size_t previous = 1;
  for (const CollectedFindings::Finding& finding : findings.found) {
    const bool printable = !finding.text.empty() && std::all_of(finding.text.begin(), finding.text.end(), [](char c) {
      return c >= ' ' && c < 0x7F;
    });
    check(finding.line >= previous && finding.line <= lineCount && printable,
          [&] { return describe("line " + std::to_string(finding.line) + " " + escaped(finding.text)); });
    previous = finding.line;
  }
}

// The text of a finding in quotes that begins at `at` (its opening quote),
// with the escapes undone.
std::string unquoted(const std::string& text, std::size_t at) {
  std::string bytes;
  for (std::size_t i = at + 1; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    const char escape = text[++i];
    if (escape == 'n') {
      bytes += '\n';
    } else if (escape == 'r') {
      bytes += '\r';
    } else if (escape == 't') {
      bytes += '\t';
    } else if (escape == 'x' && i + 2 < text.size()) {
      bytes += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      bytes += escape;
    }
  }
  return bytes;
}

void checkLineReads(std::string_view list, unsigned selector, const std::vector<std::string>& reads) {
  const std::unique_ptr<LineReader> reader = readerOf(list, selector);
  for (std::size_t n = 0; n < reads.size(); ++n) {
    const ReadStatus status = reader->readLine();
    check(status == ReadStatus::kLine, [&] { return "read " + std::to_string(n + 1) + " is not a line"; });
    const std::string_view line(reader->line());
    check(line.size() <= kMaxReadLength && line == asCString(reads[n]), [&] {
      return "read " + std::to_string(n + 1) + " gives " + escaped(line) + ", expected " + escaped(reads[n]);
    });
  }
  check(reader->readLine() == ReadStatus::kEnd, [&] { return "more reads than " + std::to_string(reads.size()); });
  check(reader->readLine() == ReadStatus::kEnd, [] { return "a read after the end is not the end"; });
}

std::vector<ModelSlot> checkEarlierList(std::string_view list, unsigned selector,
                                        const std::vector<std::string>& reads, ShareTable& table) {
  CollectedFindings findings;
  ListCheck listCheck(ListCheck::List::kEarlier, findings);
  const std::unique_ptr<LineReader> reader = readerOf(list, selector);
  const EarlierListResult result = readEarlierList(*reader, table, {}, kEarlierBlockReads, &listCheck);
  check(result.readOk && result.entryCount == reads.size(), [&] {
    return "earlier list: " + std::to_string(result.entryCount) + " entries, expected " +
           std::to_string(reads.size());
  });
  check(table.size() > result.entryCount, [] { return "earlier list: the table is smaller than its entries"; });

  std::vector<CodeIndex::RepeatedCode> repeats;
  CodeIndex index(result.entryCount);
  index.add(table, &repeats);
  listCheck.addRepeatedCodes(repeats, table);
  listCheck.finish();
  const std::vector<std::size_t> lines = linesOfReads(reads);
  checkFindings(findings, lines.empty() ? 0 : lines.back(), "earlier list");

  // Slot 0 is unused, so that model slot n is table slot n.
  std::vector<ModelSlot> model(reads.size() + 1, ModelSlot{});
  for (std::size_t slot = 1; slot <= reads.size(); ++slot) {
    ModelSlot& expected = model[slot];
    // Each slot starts zero-filled, so a name keeps no bytes of the line before.
    char name[kNameWidth + 1] = {};
    modelScan(asCString(reads[slot - 1]), expected.code, name, expected.price);
    modelTrim(expected.code, kCodeWidth);
    modelTrim(name, kNameWidth);
    const ShareRecord& entry = table[slot];
    check(isTrimmed(entry.code, kCodeWidth) && std::memcmp(entry.code, expected.code, sizeof entry.code) == 0, [&] {
      return "earlier slot " + std::to_string(slot) + " code " + fieldBytes(entry.code, sizeof entry.code) +
             ", expected " + fieldBytes(expected.code, sizeof expected.code);
    });
    check(sameDouble(entry.earlierPrice, expected.price), [&] {
      return "earlier slot " + std::to_string(slot) + " price " + hexValue(entry.earlierPrice) + ", expected " +
             hexValue(expected.price);
    });
    check(std::memcmp(entry.name, name, sizeof name) == 0, [&] {
      return "earlier slot " + std::to_string(slot) + " name " + fieldBytes(entry.name, sizeof entry.name) +
             ", expected " + fieldBytes(name, sizeof name);
    });
    check(table.earlierRank(slot) == 0,
          [&] { return "earlier slot " + std::to_string(slot) + " is matched before the walk"; });
  }
  return model;
}

// The change text against what the change steps must give: the special
// cases exactly, other numbers as a well-formed text within the rounding of
// the exact change.
void checkChangeText(std::string_view text, double earlier, double later) {
  auto expect = [&](std::string_view expected) {
    check(text == expected, [&] {
      return "change from " + hexValue(earlier) + " to " + hexValue(later) + " is " + escaped(text) +
             ", expected " + escaped(expected);
    });
  };
  if (earlier == 0 || (std::isinf(earlier) && std::isinf(later))) return expect("-------");
  if (std::isnan(later)) return expect(std::signbit(later) ? "-nan%" : "nan%");
  if (std::isnan(earlier)) return expect(std::signbit(earlier) ? "-nan%" : "nan%");
  // From a negative earlier price the quotient is turned round, so that the
  // change has the sign of the movement: an infinite later price gives the
  // sign of that price whatever the earlier one's.
  const bool turned = earlier < 0;
  if (std::isinf(later)) return expect(std::signbit(later) ? "-infinity%" : "infinity%");
  if (std::isinf(earlier)) return expect(turned ? "100,00%" : "-100,00%");

  const long double ratio = std::fabs(static_cast<long double>(later) / static_cast<long double>(earlier));
  const auto describe = [&] {
    return "change from " + hexValue(earlier) + " to " + hexValue(later) + " is " + escaped(text);
  };
  // Beyond about 1.8e304 the change times 100 overflows a double.
  if (text == "-------") return check(ratio > 1e304L, describe);
  check(ratio < 1e305L, describe);

  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t firstDigit = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const bool wellFormed = i > firstDigit && text.size() == i + 4 && text[i] == ',' && text[i + 1] >= '0' &&
                          text[i + 1] <= '9' && text[i + 2] >= '0' && text[i + 2] <= '9' && text[i + 3] == '%';
  check(wellFormed && text != "-0,00%", describe);
  std::string number(text.substr(0, text.size() - 1));
  number[i] = '.';
  const long double printed = std::strtold(number.c_str(), nullptr);
  const long double quotient = static_cast<long double>(later) * 100 / static_cast<long double>(earlier) - 100;
  const long double exact = turned ? -quotient : quotient;
  check(std::fabs(printed - exact) <= 0.0051L + std::fabs(exact) * 1e-14L, describe);
}

// The findings of the later list against the model: what a short line's
// finding says its row keeps of the line before, and the price that a line
// without one keeps, are what the model's slot 0 holds after the line's
// first read.
void checkLaterFindings(const CollectedFindings& findings, const std::vector<std::string>& reads,
                        const std::vector<ModelSlot>& rows) {
  const std::vector<std::size_t> lines = linesOfReads(reads);
  checkFindings(findings, lines.empty() ? 0 : lines.back(), "later list");
  std::vector<std::size_t> firstReads;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (firstReads.size() < lines[n]) firstReads.push_back(n);
  }
  for (const CollectedFindings::Finding& finding : findings.found) {
    const std::size_t read = firstReads.at(finding.line - 1);
    const ModelSlot& row = rows.at(read);
    const std::string_view text = asCString(reads[read]);
    const auto describe = [&](const std::string& what) {
      return "later line " + std::to_string(finding.line) + " " + escaped(reads[read]) + ": " + escaped(finding.text) +
             ": " + what;
    };
    const std::string& said = finding.text;
    if (said.starts_with("short line: ")) {
      const struct {
        const char* clause;
        const char* field;
        std::string own;
      } fields[] = {
          {"its code keeps \"", row.code, std::string(text.substr(0, kCodeWidth))},
          {"its name keeps \"", row.name, text.size() > kCodeWidth ? std::string(text.substr(kCodeWidth)) : ""},
      };
      for (const auto& field : fields) {
        const std::size_t at = said.find(field.clause);
        if (at == std::string::npos) {
          check(std::strlen(field.field) <= field.own.size(), [&] { return describe("keeps more than it says"); });
        } else {
          const std::string kept = unquoted(said, at + std::strlen(field.clause) - 1);
          check(field.own + kept == field.field, [&] { return describe("the row holds " + escaped(field.field)); });
        }
      }
    }
    const std::size_t keeps = said.starts_with("no price: keeps ") || said.starts_with("price ")
                                  ? said.rfind(": keeps ")
                                  : std::string::npos;
    if (keeps != std::string::npos) {
      const std::size_t begin = keeps + 8;
      const std::string value = said.substr(begin, said.find(", the price", begin) - begin);
      double price = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), price);
      check(error == std::errc() && end == value.data() + value.size() && sameDouble(price, row.price),
            [&] { return describe("the row's price is " + hexValue(row.price)); });
    }
  }
}

void checkLaterList(std::string_view list, unsigned selector, const std::vector<std::string>& reads,
                    ShareTable& table, const std::vector<ModelSlot>& earlier) {
  CodeIndex index(earlier.size() - 1);
  index.add(table);
  // The first earlier slot of each code.
  std::unordered_map<std::string, std::size_t> firstSlots;
  for (std::size_t slot = 1; slot < earlier.size(); ++slot) firstSlots.emplace(earlier[slot].code, slot);
  CollectedFindings findings;
  ListCheck listCheck(ListCheck::List::kLater, findings);
  const std::unique_ptr<LineReader> reader = readerOf(list, selector);
  testing::LaterListReader walk(*reader, &listCheck);
  ModelSlot line{};
  // The model's slot 0 after each read.
  std::vector<ModelSlot> rows;
  for (std::uint32_t rank = 1; rank <= reads.size(); ++rank) {
    const auto describe = [&](const std::string& what) {
      return "later line " + std::to_string(rank) + " " + escaped(reads[rank - 1]) + ": " + what;
    };
    check(walk.readLine() == ReadStatus::kLine, [&] { return describe("no line"); });
    check(std::strlen(reader->line()) <= kMaxReadLength, [&] { return describe("longer than a read"); });
    modelScan(asCString(reads[rank - 1]), line.code, line.name, line.price);
    modelTrim(line.code, kCodeWidth);
    modelTrim(line.name, kNameWidth);
    rows.push_back(line);
    const LaterLine& scratch = walk.line();
    check(isTrimmed(scratch.code, kCodeWidth) && std::memcmp(scratch.code, line.code, sizeof line.code) == 0, [&] {
      return describe("code " + fieldBytes(scratch.code, sizeof scratch.code) + ", expected " +
                      fieldBytes(line.code, sizeof line.code));
    });
    check(isTrimmed(scratch.name, kNameWidth) && std::memcmp(scratch.name, line.name, sizeof line.name) == 0, [&] {
      return describe("name " + fieldBytes(scratch.name, sizeof scratch.name) + ", expected " +
                      fieldBytes(line.name, sizeof line.name));
    });
    check(sameDouble(scratch.price, line.price), [&] {
      return describe("price " + hexValue(scratch.price) + ", expected " + hexValue(line.price));
    });

    const auto found = firstSlots.find(line.code);
    const std::size_t match = found == firstSlots.end() ? 0 : found->second;
    const RankingRow row = makeRankingRow(rank, scratch, index.find(scratch.code));
    if (row.matched()) table.markMatched(row.earlierRank);
    // The reports write the name as the scan described it, without a search
    // for a newline of their own.
    const std::size_t nameLength = strnlen(line.name, kNameWidth);
    check(row.name.text.size() == nameLength && row.name.hasNewline == (std::memchr(line.name, '\n', nameLength) != nullptr),
          [&] { return describe("the scan describes the name wrongly"); });
    check(row.laterRank == rank && row.earlierRank == match && row.name.text == scratch.name &&
              sameDouble(row.laterPrice, line.price),
          [&] {
            return describe("row has ranks " + std::to_string(row.laterRank) + " and " +
                            std::to_string(row.earlierRank) + ", expected match " + std::to_string(match));
          });
    const std::string laterText = referencePriceText(line.price);
    check(row.laterPriceText.view() == laterText, [&] {
      return describe("later price text " + escaped(row.laterPriceText.view()) + ", expected " + laterText);
    });
    if (match == 0) {
      check(row.earlierPriceText.size() == 0 && row.changeText.view() == "-------" && row.earlierPrice == 0,
            [&] { return describe("unmatched row has an earlier price or a change"); });
      continue;
    }
    const double earlierPrice = earlier[match].price;
    const std::string earlierText = referencePriceText(earlierPrice);
    check(sameDouble(row.earlierPrice, earlierPrice) && row.earlierPriceText.view() == earlierText, [&] {
      return describe("earlier price text " + escaped(row.earlierPriceText.view()) + ", expected " + earlierText);
    });
    check(table.earlierRank(match) == static_cast<std::int32_t>(match),
          [&] { return describe("the matched slot is not marked matched"); });
    checkChangeText(row.changeText.view(), earlierPrice, line.price);
  }
  check(walk.readLine() == ReadStatus::kEnd, [] { return "later list: more lines than reads"; });
  listCheck.finish();
  checkLaterFindings(findings, reads, rows);
}

}  // namespace
}  // namespace tollvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tollvane::fuzz;
  if (size == 0) return 0;
  const unsigned selector = data[0];
  const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> reads = referenceReads(list);

  checkLineReads(list, selector, reads);
  tollvane::ShareTable table;
  const std::vector<ModelSlot> earlier = checkEarlierList(list, selector * 7 + 3, reads, table);
  checkLaterList(list, selector * 13 + 5, reads, table, earlier);
  return 0;
}
