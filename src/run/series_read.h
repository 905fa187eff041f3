// Reading the lists of a series of dates that lie behind its first: the
// last list, whole, into the series' table, and then each middle list into
// the series' points. All of it happens before any output is opened, so
// that a list that cannot be read changes no file.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "lists/date_series.h"
#include "platform/file_system.h"
#include "platform/text_writer.h"
#include "run/block_pipeline.h"
#include "run/list_findings.h"
#include "run/options.h"

namespace tollvane {

// Reads lists 1 to paths.size() - 1 of `paths` into `series`, whose first
// list has been read and indexed, in blocks of `blockReads` on the pipeline
// that `pipeline` gives; the middle lists' checks are those of `findings`.
// Appends the file of each list read to `lists`. At the first list that
// cannot be opened or read, or has no code or price column, prints its
// message and returns false.
bool readSeries(std::span<const char* const> paths, const Options& options, DateSeries& series,
                ListFindings& findings, FileSystem& files, TextWriter& console,
                const std::function<BlockPipeline&()>& pipeline, std::size_t blockReads, std::vector<FileId>& lists);

}  // namespace tollvane
