// Opening, checking and emptying the files of a run, in order.
#include "run/output_files.h"

#include <algorithm>
#include <span>

#include "reports/html_report.h"
#include "reports/text_report.h"

namespace tollvane {

bool OutputFiles::open(const Options& options, FileSystem& files) {
  const Output wanted[] = {
      {OutputKind::kTextReport, options.noReports ? nullptr : kTextReportName, nullptr, nullptr},
      {OutputKind::kHtmlReport, options.noReports ? nullptr : kHtmlReportName, nullptr, nullptr},
      {OutputKind::kPage, options.pagePath, nullptr, nullptr},
      {OutputKind::kCsv, options.csvPath, nullptr, nullptr},
  };
  static_assert(std::size(wanted) == kMaxOutputs);
  bool standardOutputTaken = false;
  for (const Output& output : wanted) {
    if (output.path == nullptr) continue;
    const bool toStandardOutput = isStandardOutputName(output.path);
    // Standard output takes one output; a second is refused.
    std::unique_ptr<OutputFile> file;
    if (!toStandardOutput) {
      file = files.openOutput(output.path);
    } else if (!standardOutputTaken) {
      file = OutputFile::standardOutput();
      standardOutputTaken = true;
    }
    outputs_.push_back({output.kind, output.path, std::move(file), nullptr});
    if (!outputs_.back().file) return fail(outputs_.size() - 1);
  }
  return true;
}

bool OutputFiles::check(std::span<const FileId> lists) {
  // Only files that hold or carry data are compared: any number of outputs
  // may go to a device. The output on standard output is standard output's
  // file, and no other output may be; none may be standard error's.
  const StandardStreamFiles standard = standardStreamFiles();
  std::vector<FileId> taken(lists.begin(), lists.end());
  if (standard.error) taken.push_back(*standard.error);
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    const OutputFile& file = *outputs_[i].file;
    if (!file.holdsData()) continue;
    const bool isStandardOutput = isStandardOutputName(outputs_[i].path);
    if (std::find(taken.begin(), taken.end(), file.id()) != taken.end() ||
        (!isStandardOutput && standard.output == file.id())) {
      return fail(i);
    }
    taken.push_back(file.id());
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
