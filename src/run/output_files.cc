// Opening, checking and emptying the files of a run, in order.
#include "run/output_files.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <span>

#include "reports/html_report.h"
#include "reports/text_report.h"

namespace tollvane {

bool OutputFiles::open(const Options& options, FileSystem& files) {
  const Output wanted[] = {
      {OutputKind::kTextReport, kTextReportName, nullptr, nullptr},
      {OutputKind::kHtmlReport, kHtmlReportName, nullptr, nullptr},
      {OutputKind::kPage, options.pagePath, nullptr, nullptr},
      {OutputKind::kCsv, options.csvPath, nullptr, nullptr},
  };
  static_assert(std::size(wanted) == kMaxOutputs);
  for (const Output& output : wanted) {
    if (output.path == nullptr) continue;
    outputs_.push_back({output.kind, output.path, files.openOutput(output.path), nullptr});
    if (!outputs_.back().file) return fail(outputs_.size() - 1);
  }
  return true;
}

bool OutputFiles::check(std::span<const FileId> lists) {
  std::vector<FileId> taken(lists.begin(), lists.end());
  for (const FileId& stream : standardStreamFiles()) taken.push_back(stream);
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (std::find(taken.begin(), taken.end(), outputs_[i].file->id()) != taken.end()) return fail(i);
    taken.push_back(outputs_[i].file->id());
  }
  return true;
}

bool OutputFiles::startWriting(FileSystem& files, WorkerPool& pool) {
  // Every sink is had before any file is emptied: a run out of descriptors
  // empties nothing.
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    outputs_[i].sink = files.sinkOf(*outputs_[i].file, outputs_[i].path);
    if (!outputs_[i].sink) return fail(i);
  }
  // Emptying a file that a run before left takes system time in proportion
  // to its size (1M lines: 75 ms for tollvane.html, 15 to 21 ms for each of
  // the others), and files can be emptied side by side (against one after
  // the other, 1M lines, paired: 0.95x the wall time with --page and --csv,
  // 0.96x without). The largest goes first, as the longest emptying: the
  // workers take jobs in the order queued, and the code index takes every
  // worker but one, so the files after the first wait for a free worker.
  // (Emptied in output order, tollvane.html waited for TOLLVANE.PRN: 1M
  // lines, paired, 1.03x to 1.05x the wall time without --page and --csv,
  // 1.01x to 1.04x with them.)
  std::array<std::size_t, kMaxOutputs> order{};
  std::iota(order.begin(), order.end(), std::size_t{0});
  const std::span<std::size_t> queued = std::span(order).first(outputs_.size());
  std::ranges::stable_sort(queued, std::ranges::greater{},
                           [this](std::size_t i) { return outputs_[i].file->sizeWhenOpened(); });
  std::array<bool, kMaxOutputs> emptied{};
  pool.runEach(queued.size(), [&](std::size_t job) { emptied[queued[job]] = outputs_[queued[job]].file->empty(); });
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (!emptied[i]) return fail(i);
  }
  return true;
}

std::unique_ptr<ByteSink> OutputFiles::takeSink(OutputKind kind) {
  for (Output& output : outputs_) {
    if (output.kind == kind) return std::move(output.sink);
  }
  return nullptr;
}

bool OutputFiles::fail(std::size_t index) {
  failed_ = index;
  return false;
}

void OutputFiles::printFailure(TextWriter& console) const {
  if (!failed_) return;
  const Output& output = outputs_[*failed_];
  if (output.kind == OutputKind::kTextReport) {
    console.print<"Fout: cannot create file TOLLVANE.PRN\n">();
  } else {
    console.print<"Error: cannot create file %s\n">(output.path);
  }
}

}  // namespace tollvane
