// The walk over the later list: its lines are read in blocks on the run's
// thread, and each block is scanned, matched and made into the rows of
// every output on any worker, into buffers of its own; the blocks are written in list
// order, each by whichever worker finds it next in turn. The rows, ranks,
// header rows, movers and summary figures come out exactly as if the lines
// were handled one by one on one thread, whatever the number of workers and
// the size of the blocks.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "lists/code_index.h"
#include "lists/later_line.h"
#include "lists/share_table.h"
#include "lists/top_movers.h"
#include "platform/line_reader.h"
#include "platform/read_block.h"
#include "platform/text_writer.h"
#include "platform/worker_pool.h"
#include "run/extra_files.h"

namespace tollvane {

// What the walk writes to.
struct WalkOutputs {
  TextWriter& textReport;
  TextWriter& htmlReport;
  ExtraFiles& extraFiles;
  std::int32_t earlierDate;
  std::int32_t laterDate;
};

// The lines of a block unless a run asks for another number.
inline constexpr std::size_t kBlockLines = 2048;

class LaterListWalk {
 public:
  // Walks in blocks of `blockLines` lines (at least 1) on the workers of
  // `pool`. `table` (whose matched slots the walk marks), `index`,
  // `outputs` and `pool` must outlive the walk. Allocates the blocks;
  // throws std::bad_alloc when there is no memory for them.
  LaterListWalk(ShareTable& table, const CodeIndex& index, WalkOutputs outputs, WorkerPool& pool,
                std::size_t blockLines);
  // Waits for the blocks still being made or written.
  ~LaterListWalk();
  LaterListWalk(const LaterListWalk&) = delete;
  LaterListWalk& operator=(const LaterListWalk&) = delete;

  // Reads `list` to its end or to a read that fails, and writes the row of
  // every line before it to every output. Returns kEnd or kError. Rethrows
  // std::bad_alloc from any worker, once the rows before the block that
  // failed are written.
  ReadStatus walk(LineReader& list);

  // The movers of every matched line, once the walk is over.
  const TopMovers& movers() const { return movers_; }

 private:
  struct Block;

  // Scans, matches and makes the rows of `block` (on any worker), then writes
  // every block that is next in turn.
  void make(Block& block);
  void formatRows(Block& block);
  // Writes a made block to the outputs, on the worker that holds the turn.
  void write(Block& block);
  // Waits until `done` holds, running queued jobs meanwhile. Called with
  // `lock` held on the run's thread.
  template <typename Done>
  void waitUntil(std::unique_lock<std::mutex>& lock, Done done);

  ShareTable& table_;
  const CodeIndex& index_;
  WalkOutputs outputs_;
  std::size_t blockLines_;
  TopMovers movers_;

  std::mutex mutex_;
  std::condition_variable written_;
  std::vector<std::unique_ptr<Block>> blocks_;
  // Counted in blocks from the first: the next to write.
  std::size_t nextToWrite_ = 0;
  // Whether a worker is writing blocks now.
  bool writing_ = false;
  // Blocks queued and not yet made.
  std::size_t unmade_ = 0;
  std::exception_ptr failure_;
  WorkerPool& pool_;
};

}  // namespace tollvane
