// Reading a middle list of a series of dates, a pass of the run's pipeline:
// each line's code is looked up among the rows of the series, and the first
// line of a code gives its row the line's rank and price on that date.
#pragma once

#include <cstddef>
#include <functional>

#include "lists/code_match.h"
#include "lists/date_series.h"
#include "lists/delimited_line.h"
#include "lists/delimited_reader.h"
#include "lists/record_check.h"
#include "platform/line_reader.h"
#include "run/block_pipeline.h"

namespace tollvane {

// Where the lines of a middle list go: the series and its date, and the
// matches of a code among the codes of the last list and of the first.
struct MiddleListTarget {
  DateSeries& series;
  std::size_t date;
  const CodeMatch& lastMatch;
  const CodeMatch& firstMatch;
};

// Reads the fixed-column middle list `list` to its end, its lines scanned as
// the earlier list's are (their prices with a decimal comma when
// `decimalComma`), in blocks of `blockReads`; `check` is told of every read
// in order. Returns false when the list could not be read to its end.
bool readMiddleList(LineReader& list, const MiddleListTarget& target,
                    const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads, ReadObserver* check,
                    bool decimalComma);

// The same for a delimited middle list whose header has been read into
// `layout`.
bool readMiddleList(DelimitedReader& list, const DelimitedLayout& layout, const MiddleListTarget& target,
                    const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads, RecordCheck* check);

}  // namespace tollvane
