// The findings of --check for a delimited list: the data lines with fewer
// fields than the header, a price that is no number or whose separators do
// not stand between groups of three digits, a quote left open, and the
// repeated codes of the earlier list. Like ListCheck it is told of the
// lines in order, holds the earlier list's findings until finish(), writes
// at most FindingOrder::kMaxFindings and counts the lines with findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lists/code_index.h"
#include "lists/delimited_line.h"
#include "lists/list_check.h"
#include "lists/share_table.h"

namespace tollvane {

class RecordCheck {
 public:
  RecordCheck(ListCheck::List list, FindingSink& sink) : list_(list), order_(list == ListCheck::List::kEarlier, sink) {}
  // Finishes, unless finish() was called; a finding that gets no memory
  // then is dropped.
  ~RecordCheck();
  RecordCheck(const RecordCheck&) = delete;
  RecordCheck& operator=(const RecordCheck&) = delete;

  // The layout the lines are read by, before the first line.
  void setLayout(const DelimitedLayout& layout) { layout_ = layout; }

  // The next data line: its record, the line of the list it begins on, and
  // what reading it found (of DelimitedFinding).
  void onRecord(std::string_view record, std::size_t line, std::uint8_t findings);

  // Earlier list, after its last line: a finding for each slot that the
  // code index left out because an earlier slot holds its code.
  void addRepeatedCodes(std::span<const CodeIndex::RepeatedCode> repeats, const ShareTable& table);

  // After the last line: writes every finding not yet written, then the
  // count of those beyond the most written. Later calls do nothing.
  void finish();

  std::size_t linesWithFindings() const { return linesWithFindings_; }

 private:
  // The line that the data line of slot `slot` begins on.
  std::size_t lineOfSlot(std::size_t slot) const;

  ListCheck::List list_;
  FindingOrder order_;
  DelimitedLayout layout_;
  // The data lines so far, and where the line of a slot stops being the
  // line of the slot before plus one: (slot, line - slot) from that slot on.
  std::size_t records_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> lineSteps_;
  // Earlier list: the slots with findings of their own.
  std::vector<std::size_t> slotsWithFindings_;
  std::size_t linesWithFindings_ = 0;
  bool finished_ = false;
};

}  // namespace tollvane
