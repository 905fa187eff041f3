// Opening, checking and emptying the files of a run, in order.
#include "run/output_files.h"

#include <algorithm>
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

bool OutputFiles::startWriting(FileSystem& files) {
  // Every sink is had before any file is emptied: a run out of descriptors
  // empties nothing. The files are then emptied in output order, and the
  // first that cannot be emptied leaves those after it as they were.
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    outputs_[i].sink = files.sinkOf(*outputs_[i].file, outputs_[i].path);
    if (!outputs_[i].sink) return fail(i);
  }
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (!outputs_[i].file->empty()) return fail(i);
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
