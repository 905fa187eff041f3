// Wiring the checks of --check, or the count of lines for its hint, to the
// run's lists.
#include "run/list_findings.h"

namespace tollvane {

ListFindings::ListFindings(bool written, ByteSink& errors, const char* earlierPath, const char* laterPath,
                           bool earlierDelimited, bool laterDelimited, bool decimalComma)
    : earlier_(ListCheck::List::kEarlier, written, errors, earlierPath, earlierDelimited, decimalComma),
      later_(ListCheck::List::kLater, written, errors, laterPath, laterDelimited, decimalComma) {}

void ListFindings::earlierListRead(const ShareTable& table) {
  if (earlier_.delimited) {
    earlier_.records.addRepeatedCodes(repeats_, table);
  } else {
    earlier_.check.addRepeatedCodes(repeats_, table);
  }
  earlier_.finish();
  repeats_ = {};
  earlierRead_ = true;
}

void ListFindings::laterListRead() {
  later_.finish();
  laterRead_ = true;
}

}  // namespace tollvane
