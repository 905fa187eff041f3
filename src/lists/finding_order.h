// The order in which the findings of one list's check reach its sink: in
// line order, at once for the later list, and held until the end for a list
// that is read whole first, so that the findings of its repeated codes,
// which only its code index finds, take their place among them by line. At
// most kMaxFindings of the list are written; the rest are counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tollvane {

// Where the findings of one list go, in the order of its lines.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  // A finding about line `line` of the list (counted from 1, a line of more
  // than 126 characters counting once): what was found and how it was read.
  virtual void finding(std::size_t line, std::string_view text) = 0;
  // `count` findings beyond the first FindingOrder::kMaxFindings, not written.
  virtual void moreFindings(std::size_t count) = 0;
};

class FindingOrder {
 public:
  static constexpr std::size_t kMaxFindings = 100;

  // Findings are `held` until finish(), or written as they come.
  FindingOrder(bool held, FindingSink& sink) : held_(held), sink_(sink) {}

  // A finding about line `line`; they come in line order.
  void add(std::size_t line, std::string text);

  // Whether a repeated code's finding is still to be kept; when not, it has
  // been counted, and its text need not be made.
  bool keepsRepeat();
  // A repeated code's finding about line `line`; they come in line order.
  void addRepeat(std::size_t line, std::string text) { repeated_.push_back({line, std::move(text)}); }

  // Writes every finding held, a line's repeated code after its other
  // findings, then the count of those not written.
  void finish();

 private:
  struct Finding {
    std::size_t line;
    std::string text;
  };
  // Writes a finding, or counts it once kMaxFindings are written.
  void deliver(std::size_t line, std::string_view text);

  bool held_;
  FindingSink& sink_;
  std::vector<Finding> heldFindings_;
  std::size_t heldBeyond_ = 0;
  std::vector<Finding> repeated_;
  std::size_t repeatedBeyond_ = 0;
  std::size_t written_ = 0;
  std::size_t notWritten_ = 0;
};

}  // namespace tollvane
