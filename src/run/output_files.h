// The files a run writes, in the order they are opened: TOLLVANE.PRN,
// tollvane.html, then the page and the CSV when options ask for them. Every
// one is opened and locked, and checked on its open descriptor, before any
// of them is emptied, so that a run that is refused changes no file that
// existed. The locks are held until the object is destroyed at the end of
// the run, so that no other run empties a file this run has announced.
// The steps print nothing, so that they may run on a worker; the create
// message of the output that one failed at is printed by printFailure().
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/file_system.h"
#include "platform/output_file.h"
#include "platform/text_writer.h"
#include "run/options.h"

namespace tollvane {

enum class OutputKind { kTextReport, kHtmlReport, kPage, kCsv };

class OutputFiles {
 public:
  OutputFiles() = default;
  // Releases the locks in the reverse order of opening: a run that gets the
  // first lock of another then finds every later one free, so that it is
  // refused at the first file or not at all.
  ~OutputFiles() {
    while (!outputs_.empty()) outputs_.pop_back();
  }
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // Opens and locks the outputs in order. Returns false at the first that
  // cannot be opened or is locked by another run.
  bool open(const Options& options, FileSystem& files);

  // Checks each output, in order, against the files that must not be
  // written: the `lists`, the regular files that standard output and
  // standard error write to, and the outputs before it. Returns false at the
  // first that is one of them.
  bool check(std::span<const FileId> lists);

  // Gets the sink of each output, then empties them one after another.
  // Returns false at the first that fails.
  bool startWriting(FileSystem& files);

  // Prints the create message of the output that a step above failed at.
  void printFailure(TextWriter& console) const;

  // The sink of an output once writing has started; null for a page or a
  // CSV that no option asked for.
  std::unique_ptr<ByteSink> takeSink(OutputKind kind);

 private:
  struct Output {
    OutputKind kind;
    const char* path;
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<ByteSink> sink;
  };

  // Remembers that output `index` failed; returns false.
  bool fail(std::size_t index);

  static constexpr std::size_t kMaxOutputs = 4;

  std::vector<Output> outputs_;
  std::optional<std::size_t> failed_;
};

}  // namespace tollvane
