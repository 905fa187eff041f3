// The walk over the later list, one pass of the run's pipeline: its lines
// are read in blocks on the run's thread; each block is scanned, matched
// and made into the rows of every output on any worker, into buffers of its
// own; and the made blocks are written to every output in list order, the
// HTML report, the largest output, in a part of the commit of its own. The
// rows, ranks, header rows, movers and summary figures come out exactly as
// if the lines were handled one by one on one thread, whatever the number of
// workers and the size of the blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "lists/code_index.h"
#include "lists/code_match.h"
#include "lists/delimited_line.h"
#include "lists/delimited_reader.h"
#include "lists/record_check.h"
#include "lists/share_table.h"
#include "lists/top_movers.h"
#include "platform/line_reader.h"
#include "platform/text_writer.h"
#include "run/block_pipeline.h"
#include "run/extra_files.h"

namespace tollvane {

// What the walk writes to.
struct WalkOutputs {
  // Null with --no-reports.
  TextWriter* textReport;
  TextWriter* htmlReport;
  ExtraFiles& extraFiles;
  std::int32_t earlierDate;
  std::int32_t laterDate;
  // The check of --check (null without it), told of the reads of each block
  // when the block is written, so that its findings end where the outputs
  // do, at the same block on any number of workers.
  ReadObserver* check = nullptr;
  // The same for a delimited later list.
  RecordCheck* recordCheck = nullptr;
};

// The lines of a block of the walk, unless a run asks for another number.
inline constexpr std::size_t kWalkBlockLines = 2048;

// Every time an output has been sent this many bytes more, the walk asks
// the system to start writing them to disk, so that a file system such as
// ext4 writes back the file beside the walk rather than on the closing
// thread after it.
inline constexpr std::size_t kWritebackBytes = 4 << 20;
// A writeback asked for ends on a multiple of this, so that it takes whole
// pages, of every size a system uses: a page that the next write would
// change again is left to the next request.
inline constexpr std::size_t kWritebackAlignment = 64 * 1024;

class LaterListWalk final : BlockPipeline::Stage {
 public:
  // Walks in blocks of `blockLines` lines (at least 1) on the workers of
  // `pipeline`, over a delimited list read by `*layout`, or a fixed-column
  // one without it (whose prices have a decimal comma with `decimalComma`).
  // `table` (whose matched slots the walk marks), `index`, `outputs` and
  // `pipeline` must outlive the walk. Allocates the blocks;
  // throws std::bad_alloc when there is no memory for them.
  LaterListWalk(ShareTable& table, const CodeIndex& index, WalkOutputs outputs, BlockPipeline& pipeline,
                std::size_t blockLines, const DelimitedLayout* layout = nullptr, bool decimalComma = false);
  ~LaterListWalk();
  LaterListWalk(const LaterListWalk&) = delete;
  LaterListWalk& operator=(const LaterListWalk&) = delete;

  // Reads `list` to its end or to a read that fails, and writes the row of
  // every line before it to every output. Returns kEnd or kError. Rethrows
  // std::bad_alloc from any worker, once the rows before the block that
  // failed are written.
  ReadStatus walk(LineReader& list);
  // The same for a delimited list whose header has been read, for a walk
  // made with its layout.
  ReadStatus walk(DelimitedReader& list);

  // The movers of every matched line, once the walk is over.
  const TopMovers& movers() const { return movers_; }
  // The lines walked so far.
  std::uint32_t lines() const { return lines_; }

 private:
  struct Block;
  // An output and the bytes of it whose writeback has been asked for.
  struct Writeback {
    TextWriter* writer = nullptr;  // null for an output there is not
    std::size_t requested = 0;
  };

  // The commit's parts: the first writes the check's reads, the page, the
  // CSV, the text report and the movers, and is the only one that can fail;
  // the second writes the HTML report, whose failures stay with its writer,
  // which writes to a sink and so needs no memory to append.
  // Writebacks are indexed alike: the text report, the HTML report, the
  // page, the CSV.
  static constexpr std::size_t kHtmlPart = 1;

  // The walk over the blocks that `fill` fills, one after another, each
  // with the status of its last read and its number of lines.
  template <typename Fill>
  ReadStatus walkBlocks(Fill fill);
  // Scans, matches and makes the rows of a block, on any worker.
  void make(std::size_t slot) override;
  // Reads the lines of a block of a delimited list into its LaterLines.
  void readRecords(Block& block) const;
  // Makes the row of each of a block's lines for every output.
  void makeRows(Block& block);
  // Tells the check of the block's lines.
  void tellCheck(const Block& block) const;
  // Writes part `part` of a made block to its outputs, in list order.
  void commit(std::size_t slot, std::size_t part) override;
  // Asks for the writeback of what has been sent to an output since the
  // last request, once that is kWritebackBytes or more.
  static void requestWriteback(Writeback& writeback);

  ShareTable& table_;
  CodeMatch match_;
  std::optional<DelimitedLayout> layout_;
  WalkOutputs outputs_;
  BlockPipeline& pipeline_;
  std::size_t blockLines_;
  bool decimalComma_;
  TopMovers movers_;
  std::uint32_t lines_ = 0;
  std::vector<std::unique_ptr<Block>> blocks_;
  std::array<Writeback, 4> writebacks_;
};

}  // namespace tollvane
