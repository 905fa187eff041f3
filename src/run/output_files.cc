// Opening, checking and emptying the files of a run, in order.
#include "run/output_files.h"

#include <algorithm>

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
  for (const Output& output : wanted) {
    if (output.path == nullptr) continue;
    outputs_.push_back({output.kind, output.path, files.openOutput(output.path), nullptr});
    if (!outputs_.back().file) return fail(outputs_.back());
  }
  return true;
}

bool OutputFiles::check(std::span<const FileId> lists) {
  std::vector<FileId> taken(lists.begin(), lists.end());
  for (const FileId& stream : standardStreamFiles()) taken.push_back(stream);
  for (const Output& output : outputs_) {
    if (std::find(taken.begin(), taken.end(), output.file->id()) != taken.end()) return fail(output);
    taken.push_back(output.file->id());
  }
  return true;
}

bool OutputFiles::startWriting(FileSystem& files) {
  // Every sink is had before any file is emptied: a run out of descriptors
  // empties nothing.
  for (Output& output : outputs_) {
    output.sink = files.sinkOf(*output.file, output.path);
    if (!output.sink) return fail(output);
  }
  for (Output& output : outputs_) {
    if (!output.file->empty()) return fail(output);
  }
  return true;
}

std::unique_ptr<ByteSink> OutputFiles::takeSink(OutputKind kind) {
  for (Output& output : outputs_) {
    if (output.kind == kind) return std::move(output.sink);
  }
  return nullptr;
}

bool OutputFiles::fail(const Output& output) {
  failed_ = &output;
  return false;
}

void OutputFiles::printFailure(TextWriter& console) const {
  if (failed_ == nullptr) return;
  if (failed_->kind == OutputKind::kTextReport) {
    console.print<"Fout: cannot create file TOLLVANE.PRN\n">();
  } else {
    console.print<"Error: cannot create file %s\n">(failed_->path);
  }
}

}  // namespace tollvane
