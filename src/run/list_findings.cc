// Wiring the checks of --check, or the count of lines for its hint, to the
// run's lists.
#include "run/list_findings.h"

#include <new>
#include <utility>

namespace tollvane {

ListFindings::ListFindings(bool written, ByteSink& errors, std::span<const char* const> paths,
                           std::span<const bool> delimited, bool decimalComma) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Every list but the later one is read whole before its findings are
    // written.
    const ListCheck::List kind = i + 1 == paths.size() ? ListCheck::List::kLater : ListCheck::List::kEarlier;
    lists_.push_back(std::make_unique<Checked>(kind, written, errors, paths[i], delimited[i], decimalComma));
  }
}

ListFindings::ListFindings(bool written, ByteSink& errors, const char* earlierPath, const char* laterPath) {
  for (const auto& [path, kind] : {std::pair(earlierPath, ListCheck::List::kEarlier),
                                   std::pair(laterPath, ListCheck::List::kLater)}) {
    lists_.push_back(std::make_unique<Checked>(kind, written, errors, path, false, false));
  }
}

ListFindings::~ListFindings() {
  for (const std::unique_ptr<Checked>& list : lists_) {
    try {
      list->finish();
    } catch (const std::bad_alloc&) {
    }
  }
}

void ListFindings::earlierListRead(const ShareTable& table) {
  Checked& earlier = *lists_[0];
  if (earlier.delimited) {
    earlier.records.addRepeatedCodes(repeats_, table);
  } else {
    earlier.check.addRepeatedCodes(repeats_, table);
  }
  repeats_ = {};
  listRead(0);
}

void ListFindings::middleListRead(std::size_t list) { listRead(list); }

void ListFindings::listRead(std::size_t list) {
  lists_[list]->finish();
  lists_[list]->read = true;
}

}  // namespace tollvane
