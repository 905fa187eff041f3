// The findings of --check for one quote list: the lines that the tool reads
// as designed but not as they look, each with what was found and how it was
// read. The check is told of the list's reads in their order, each block's
// as the block is committed, and runs the scan of each read on a copy of its
// own, so that the rows need nothing of it. Without --check it only counts
// the lines with findings, for the hint that --check would list them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lists/code_index.h"
#include "lists/finding_order.h"
#include "lists/line_scan.h"
#include "lists/share_table.h"
#include "platform/line_reader.h"

namespace tollvane {

// Is told of every read of one list (as a ReadObserver) and writes
// its findings to a sink. A line's findings are known when its last read has
// been made, so they go out when the next line begins or at finish(). Those
// of the earlier list are held until finish(), so that its repeated codes,
// which only the code index finds, take their place among them by line.
class ListCheck final : public ReadObserver {
 public:
  enum class List { kEarlier, kLater };
  // The most findings of one list that are written; the rest are counted.
  static constexpr std::size_t kMaxFindings = FindingOrder::kMaxFindings;

  // With `decimalComma` the prices are read with a decimal comma.
  ListCheck(List list, FindingSink& sink, bool decimalComma = false);
  // Finishes, unless finish() was called; a finding that gets no memory
  // then is dropped.
  ~ListCheck() override;
  ListCheck(const ListCheck&) = delete;
  ListCheck& operator=(const ListCheck&) = delete;

  void onRead(std::string_view characters) override;

  // Earlier list, after its last read: a finding for each slot that the
  // code index left out because an earlier slot holds its code. Blank lines
  // and the later parts of long lines get none; their own findings say
  // enough. `table` holds the list.
  void addRepeatedCodes(std::span<const CodeIndex::RepeatedCode> repeats, const ShareTable& table);

  // After the last read: writes every finding not yet written, then the
  // count of those beyond kMaxFindings. Later calls do nothing.
  void finish();

  // The number of lines with one finding or more, those beyond
  // kMaxFindings included, once finish() has been called.
  std::size_t linesWithFindings() const { return linesWithFindings_; }

 private:
  // Writes or holds the findings of the line just read, in their order.
  void endLine();
  // The findings that the first read of a line gives, from `text`, the read
  // up to its first NUL, and the column of its first TAB in the code or the
  // name (0 for none).
  void checkFirstRead(std::string_view text, std::size_t tabColumn);
  void checkShortLine(std::string_view text);
  void takePrice(std::string_view text, bool report);

  // Later list: a read's code and name put into the fields as the scan puts
  // them into slot 0.
  void scanFields(std::string_view text);
  // Keeps a plain decimal price as its text, converted only when a finding
  // needs its value (laterPrice()).
  void keepPriceText(const char* begin, const char* end);
  // The price that slot 0 holds.
  double laterPrice();
  // The line before this one, whose row slot 0 held before this read.
  std::size_t previousLine() const { return line_ - 1; }
  // The line that earlier-list slot `slot` was read from.
  std::size_t lineOfSlot(std::size_t slot) const;
  bool isLaterPart(std::size_t slot) const;

  List list_;
  bool decimalComma_;

  // The line being read: its number, its reads so far and their characters.
  std::size_t line_ = 0;
  std::size_t lineReads_ = 0;
  std::size_t lineCharacters_ = 0;
  // The last read filled the line buffer without a line end, so the next
  // read goes on with the same line.
  bool lineGoesOn_ = false;
  bool lineEnded_ = false;
  // The first NUL byte and the first Ctrl-Z of the line: their columns
  // (from 1; 0 for none), and for the NUL the read it is in and where that
  // read ends.
  std::size_t nulColumn_ = 0;
  std::size_t nulRead_ = 0;
  std::size_t nulReadEnd_ = 0;
  std::size_t ctrlZColumn_ = 0;
  // What the first read of the line gave.
  std::vector<std::string> firstReadFindings_;

  // Later list: slot 0 as the walk leaves it after the last read, kept by
  // the same scan of every read. After a read of full length, code and name
  // stand untrimmed (see scanFields()); the price may wait as its text
  // (priceTextSize_ not 0), since nearly every read has a plain decimal that
  // no finding ever quotes.
  char code_[kCodeWidth + 1] = {};
  char name_[kNameWidth + 1] = {};
  double price_ = 0;
  char priceText_[32] = {};
  std::size_t priceTextSize_ = 0;

  // Earlier list: the number of reads, each of which is a slot, and the
  // slots that were not the first read of their line, in order.
  std::size_t reads_ = 0;
  std::vector<std::size_t> laterParts_;
  // Where the findings go, held until finish() for the earlier list.
  FindingOrder order_;

  // The lines with findings so far; for the earlier list also which lines
  // have findings of their reads, so that a repeated code counts only a
  // line that has none.
  std::size_t linesWithFindings_ = 0;
  std::vector<bool> linesWithReadFindings_;
  bool finished_ = false;
};

}  // namespace tollvane
