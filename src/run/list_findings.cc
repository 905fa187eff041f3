// Wiring the checks of --check to the run's lists.
#include "run/list_findings.h"

namespace tollvane {

ListFindings::ListFindings(bool enabled, ByteSink& errors, const char* earlierPath, const char* laterPath) {
  if (!enabled) return;
  earlier_.emplace(ListCheck::List::kEarlier, errors, earlierPath);
  later_.emplace(ListCheck::List::kLater, errors, laterPath);
}

void ListFindings::earlierListRead(const ShareTable& table) {
  if (!earlier_) return;
  earlier_->check.addRepeatedCodes(repeats_, table);
  earlier_->check.finish();
  repeats_ = {};
}

void ListFindings::laterListRead() {
  if (later_) later_->check.finish();
}

}  // namespace tollvane
