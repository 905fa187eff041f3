// Counting the rows of a comparison and keeping the leaders of its summary.
#include "lists/comparison_summary.h"

#include <cstring>

namespace tollvane {
namespace {

// Tallies comparison rows and keeps one leader each for rise, fall, gain and loss. Each row goes
// through record, which builds a candidate and lets it replace a leader only if it is strictly
// better; append merges a later block's totals and leaders by the same test. Because a tie never
// replaces, the earlier row wins, so blocks must be appended in row order.
bool beats(const SummaryLeader& candidate, const SummaryLeader& leader, bool (*better)(const SummaryLeader&,
                                                                                        const SummaryLeader&)) {
  return candidate.found && (!leader.found || better(candidate, leader));
}

// Makes the row's candidate the leader. Its whole name is copied only now,
// not for every row.
void lead(SummaryLeader& leader, const SummaryLeader& candidate, const RankingRow& row) {
  // Must come first: the candidate's fullName is empty, so this also clears the previous leader's
  // name.
  leader = candidate;
  leader.delimited = row.delimited;
  if (row.delimited) leader.fullName.assign(row.fullName);
}

bool morePlaces(const SummaryLeader& a, const SummaryLeader& b) { return a.places > b.places; }
bool largerChange(const SummaryLeader& a, const SummaryLeader& b) { return a.change > b.change; }
bool smallerChange(const SummaryLeader& a, const SummaryLeader& b) { return a.change < b.change; }

}  // namespace

void ComparisonSummary::record(const RankingRow& row) {
  ++rows_;
  if (!row.matched()) return;
  ++matched_;
  changes_.record(row);
  ranks_.record(row);
  SummaryLeader candidate;
  candidate.found = true;
  // The zeroed array supplies the terminator, so the text may have at most kNameWidth bytes.
  std::memcpy(candidate.name, row.name.text.data(), row.name.text.size());
  candidate.earlierRank = row.earlierRank;
  candidate.laterRank = row.laterRank;
  candidate.places = rankPlaces(row);
  // A lower rank number is a rise: from 12 to 5 is 7 places, which beats a leader with 6 but not
  // one with 7.
  if (row.earlierRank > row.laterRank && beats(candidate, rise_, morePlaces)) lead(rise_, candidate, row);
  if (row.earlierRank < row.laterRank && beats(candidate, fall_, morePlaces)) lead(fall_, candidate, row);
  if (!row.change) return;
  // Set only after the rank leaders are settled, so rise_ and fall_ keep a change of 0.
  candidate.change = *row.change;
  // A change of exactly 0 is neither gain nor loss.
  if (candidate.change > 0 && beats(candidate, gain_, largerChange)) lead(gain_, candidate, row);
  if (candidate.change < 0 && beats(candidate, loss_, smallerChange)) lead(loss_, candidate, row);
}

void ComparisonSummary::append(const ComparisonSummary& block) {
  rows_ += block.rows_;
  matched_ += block.matched_;
  changes_.append(block.changes_);
  ranks_.append(block.ranks_);
  // A block without a rise has found unset and leaves the leader here alone.
  if (beats(block.rise_, rise_, morePlaces)) rise_ = block.rise_;
  if (beats(block.fall_, fall_, morePlaces)) fall_ = block.fall_;
  if (beats(block.gain_, gain_, largerChange)) gain_ = block.gain_;
  if (beats(block.loss_, loss_, smallerChange)) loss_ = block.loss_;
}

}  // namespace tollvane
