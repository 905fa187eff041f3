// Reads the later list one line ahead of the row being made.
#include "lists/later_list_walk.h"

#include <cstring>

namespace tollvane {

LaterListWalk::LaterListWalk(LineReader& list, ShareTable& table, const CodeIndex& index)
    : list_(list), table_(table), index_(index) {
  // Starting from slot 0's fields lets a short first line keep the bytes that a scan straight into
  // slot 0 would have kept.
  const ShareRecord& slot = table_.scratch();
  std::memcpy(ahead_.code, slot.code, sizeof ahead_.code);
  std::memcpy(ahead_.name, slot.name, sizeof ahead_.name);
  ahead_.laterPrice = slot.laterPrice;
  readAhead();
}

void LaterListWalk::readAhead() {
  aheadStatus_ = list_.readLine();
  // The status stays as it is from here on, so advance() returns it again without another read.
  if (aheadStatus_ != ReadStatus::kLine) return;
  aheadName_ = scanAndTrimQuoteLine(list_.text(), ahead_.code, ahead_.name, ahead_.laterPrice);
  aheadProbe_ = index_.probe(ahead_.code);
  index_.prefetch(aheadProbe_);
}

ReadStatus LaterListWalk::advance() {
  if (aheadStatus_ != ReadStatus::kLine) return aheadStatus_;
  ShareRecord& slot = table_.scratch();
  std::memcpy(slot.code, ahead_.code, sizeof slot.code);
  std::memcpy(slot.name, ahead_.name, sizeof slot.name);
  slot.laterPrice = ahead_.laterPrice;
  name_ = aheadName_;
  // The name and match must be taken before readAhead(), which overwrites aheadName_ and
  // aheadProbe_ with those of the following line.
  match_ = index_.lookup(aheadProbe_);
  readAhead();
  return ReadStatus::kLine;
}

}  // namespace tollvane
