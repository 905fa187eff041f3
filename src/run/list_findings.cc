// Wiring the checks of --check, or the count of lines for its hint, to the
// run's lists.
#include "run/list_findings.h"

namespace tollvane {

ListFindings::ListFindings(bool written, ByteSink& errors, const char* earlierPath, const char* laterPath)
    : earlier_(ListCheck::List::kEarlier, written, errors, earlierPath),
      later_(ListCheck::List::kLater, written, errors, laterPath) {}

void ListFindings::earlierListRead(const ShareTable& table) {
  earlier_.check.addRepeatedCodes(repeats_, table);
  earlier_.check.finish();
  repeats_ = {};
  earlierRead_ = true;
}

void ListFindings::laterListRead() {
  later_.check.finish();
  laterRead_ = true;
}

}  // namespace tollvane
