// The walk over the later list: its lines are read in blocks on the run's
// thread, and each block is matched and made into the rows of every output
// on any worker, into buffers of its own; the blocks are written in list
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

// How the walk is run.
struct WalkSettings {
  // The workers, the run's thread included; the system may grant fewer.
  unsigned threads = 1;
  // The lines of a block, at least 1.
  std::size_t blockLines = 2048;
};

class LaterListWalk {
 public:
  // `table` (whose matched slots the walk marks), `index` and `outputs`
  // must outlive the walk. Allocates the blocks and starts the workers;
  // throws std::bad_alloc when there is no memory for the blocks.
  LaterListWalk(ShareTable& table, const CodeIndex& index, WalkOutputs outputs, WalkSettings settings);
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

  // The workers the walk got.
  unsigned threads() const { return pool_->threads(); }

 private:
  struct Block;

  // Matches and makes the rows of `block` (on any worker), then writes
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
  std::exception_ptr failure_;
  // Last, so that the workers stop before anything they use goes.
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace tollvane
