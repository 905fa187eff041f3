// The findings of --check for the run's lists: a ListCheck on each
// fixed-column list's reads or a RecordCheck on each delimited list's
// lines, its findings written by a FindingLog, or without --check only
// counted by line. Each check is told of the reads of each block of its list
// as the block is committed. Those of the earlier list (and of the middle
// lists of a series) are written once it has been read (the earlier list's
// once its codes are indexed); those of the later list as the walk writes
// its blocks, so that a walk that stops at a block has the findings of the
// blocks before it (and of the block it stopped at, at most), on any number
// of workers. A run that ends early writes the findings of the reads told
// so far when this goes.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "lists/code_index.h"
#include "lists/list_check.h"
#include "lists/record_check.h"
#include "lists/share_table.h"
#include "platform/byte_stream.h"
#include "platform/line_reader.h"
#include "run/finding_log.h"

namespace tollvane {

class ListFindings {
 public:
  // Checks the lists named `paths`, the earlier first and the later last,
  // writing their findings to `errors` when `written` (--check); otherwise
  // only the lines with findings are counted, for the hint that --check
  // would list them. The paths are the lists' arguments as given; they and
  // `errors` must outlive this. A list that `delimited` marks is checked as
  // such: its RecordCheck is told of its lines, otherwise its ListCheck of
  // its reads (whose prices have a decimal comma with `decimalComma`).
  ListFindings(bool written, ByteSink& errors, std::span<const char* const> paths, std::span<const bool> delimited,
               bool decimalComma = false);
  // The same for two fixed-column lists.
  ListFindings(bool written, ByteSink& errors, const char* earlierPath, const char* laterPath);
  // Writes what is left of the findings, list by list in order; a finding
  // that gets no memory then is dropped.
  ~ListFindings();
  ListFindings(const ListFindings&) = delete;
  ListFindings& operator=(const ListFindings&) = delete;

  // The checks of list `list` (0 the earlier), to be told of its reads or
  // lines in order.
  ReadObserver* check(std::size_t list) { return &lists_[list]->check; }
  RecordCheck* recordCheck(std::size_t list) { return &lists_[list]->records; }
  ReadObserver* earlierCheck() { return check(0); }
  RecordCheck* earlierRecordCheck() { return recordCheck(0); }
  ReadObserver* laterCheck() { return check(lists_.size() - 1); }
  RecordCheck* laterRecordCheck() { return recordCheck(lists_.size() - 1); }

  // Where the code index of the earlier list puts the slots it leaves out.
  std::vector<CodeIndex::RepeatedCode>* repeatedCodes() { return &repeats_; }
  // After the earlier list has been read and indexed: writes its findings.
  void earlierListRead(const ShareTable& table);
  // After middle list `list` has been read to its end: writes its findings.
  void middleListRead(std::size_t list);
  // After the last line of the later list: writes what is left of its
  // findings.
  void laterListRead() { listRead(lists_.size() - 1); }

  // The number of lists.
  std::size_t size() const { return lists_.size(); }
  // The lines with findings of list `list` once it has been read to its
  // end; 0 before.
  std::size_t linesWithFindings(std::size_t list) const {
    return lists_[list]->read ? lists_[list]->linesWithFindings() : 0;
  }
  std::size_t earlierLinesWithFindings() const { return linesWithFindings(0); }
  std::size_t laterLinesWithFindings() const { return linesWithFindings(lists_.size() - 1); }

 private:
  // Findings that are not written.
  struct Unwritten final : FindingSink {
    void finding(std::size_t, std::string_view) override {}
    void moreFindings(std::size_t) override {}
  };
  // The checks of a list, of which only the one of its form is told of
  // anything, and where their findings go.
  struct Checked {
    Checked(ListCheck::List list, bool written, ByteSink& errors, const char* path, bool isDelimited,
            bool decimalComma)
        : log(errors, path),
          check(list, written ? static_cast<FindingSink&>(log) : unwritten, decimalComma),
          records(list, written ? static_cast<FindingSink&>(log) : unwritten),
          delimited(isDelimited) {}
    std::size_t linesWithFindings() const {
      return delimited ? records.linesWithFindings() : check.linesWithFindings();
    }
    void finish() {
      check.finish();
      records.finish();
    }
    FindingLog log;
    Unwritten unwritten;
    ListCheck check;
    RecordCheck records;
    bool delimited;
    bool read = false;
  };
  void listRead(std::size_t list);

  std::vector<std::unique_ptr<Checked>> lists_;
  std::vector<CodeIndex::RepeatedCode> repeats_;
};

}  // namespace tollvane
