// Writing the findings of a check in line order, held or at once.
#include "lists/finding_order.h"

#include <utility>


namespace tollvane {

void FindingOrder::add(std::size_t line, std::string text) {
  if (!held_) {
    deliver(line, text);
  } else if (heldFindings_.size() < kMaxFindings) {
    // Findings come in line order, so one that arrives behind 100 held ones can never be among the
    // 100 written; counting it is enough.
    heldFindings_.push_back({line, std::move(text)});
  } else {
    ++heldBeyond_;
  }
}

bool FindingOrder::keepsRepeat() {
  if (repeated_.size() < kMaxFindings) return true;
  ++repeatedBeyond_;
  return false;
}

void FindingOrder::deliver(std::size_t line, std::string_view text) {
  if (written_ < kMaxFindings) {
    sink_.finding(line, text);
    ++written_;
  } else {
    ++notWritten_;
  }
}

void FindingOrder::finish() {
  std::size_t next = 0;
  for (const Finding& finding : heldFindings_) {
    for (; next < repeated_.size() && repeated_[next].line < finding.line; ++next) {
      deliver(repeated_[next].line, repeated_[next].text);
    }
    deliver(finding.line, finding.text);
  }
  for (; next < repeated_.size(); ++next) deliver(repeated_[next].line, repeated_[next].text);
  // With 100 held, 5 beyond them and 30 repeats, deliver() has counted 30, and this makes it 35.
  notWritten_ += heldBeyond_ + repeatedBeyond_;
  if (notWritten_ > 0) sink_.moreFindings(notWritten_);
}

}  // namespace tollvane
