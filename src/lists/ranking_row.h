// The ranking row of a later-list line: its match in the earlier list and
// the figures and texts that both reports print for it.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lists/code_index.h"
#include "lists/later_line.h"
#include "lists/list_text.h"
#include "lists/number_text.h"
#include "platform/text_template.h"

namespace tollvane {

// A rank in decimal digits, made once for the prints that show it: the HTML
// row shows the earlier rank three times, and the text report and the CSV
// show both ranks too.
class RankText {
 public:
  RankText() = default;
  explicit RankText(std::uint32_t rank)
      : size_(static_cast<std::uint8_t>(std::to_chars(digits_, digits_ + sizeof digits_, rank).ptr - digits_)) {}

  CheckedText plain() const { return {{digits_, size_}}; }

 private:
  char digits_[10];
  std::uint8_t size_ = 0;
};

struct RankingRow {
  // The 1-based number of the later-list read.
  std::uint32_t laterRank;
  // The matched earlier-list slot, which is the share's earlier rank; 0 when
  // the code is not in the earlier list.
  std::uint32_t earlierRank;
  // The later line's code, NUL-terminated.
  const char* code;
  // The later line's name, trailing blanks removed (NUL-terminated behind
  // the text), and whether it holds a '\n', which the reports then write as
  // CR LF.
  CheckedText name;
  double laterPrice;
  // The matched slot's price; 0 on an unmatched row.
  double earlierPrice;
  // The change in percent before it is rounded; none on an unmatched row
  // and where the reports show seven hyphens.
  std::optional<double> change;
  NumberText laterPriceText;
  // Empty on an unmatched row.
  NumberText earlierPriceText;
  // The percentage change, or seven hyphens on an unmatched row.
  NumberText changeText;
  // The two ranks as text; the earlier one is empty on an unmatched row.
  RankText laterRankText;
  RankText earlierRankText;
  // A delimited line's whole code and name in UTF-8, which the page and the
  // CSV show; for a fixed-column line (not `delimited`) they show `code` and
  // `name` converted from code page 850.
  bool delimited = false;
  std::string_view fullCode;
  std::string_view fullName;

  bool matched() const { return earlierRank != 0; }
  // The code and the name as the page and the CSV show them.
  ListText shownCode() const { return delimited ? ListText{fullCode, true} : ListText::ofField(code, kCodeWidth); }
  ListText shownName() const { return delimited ? ListText{fullName, true} : ListText{name.text, false}; }
};

// Makes the row of `line`, read as number `laterRank`, from its match
// among the earlier list's slots (the first slot with an equal code; slot 0
// for none). The row refers to the line's code and name.
RankingRow makeRankingRow(std::uint32_t laterRank, const LaterLine& line, CodeIndex::Match match);

}  // namespace tollvane
