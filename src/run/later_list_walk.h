// The walk over the later list: its lines are read in blocks on the run's
// thread, and each block is scanned, matched and made into the rows of
// every output on any worker, into buffers of its own; the blocks are
// written to each output in list order, by whichever worker finds them next
// in turn. The rows, ranks, header rows, movers and summary figures come out
// exactly as if the lines were handled one by one on one thread, whatever
// the number of workers and the size of the blocks.
#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "lists/code_index.h"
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
  // The check of --check (null without it), told of the reads of each block
  // when the block is written, so that its findings end where the outputs
  // do, at the same block on any number of workers.
  ReadObserver* check = nullptr;
};

// The lines of a block for an earlier list of `entryCount` lines, unless a
// run asks for another number: a sixteenth of them, 512 to 2048, so that a
// short list still hands every worker several blocks (10k lines, paired:
// 0.89x the wall time of 2048-line blocks; 1M lines take 1.09x with 1024,
// so long lists keep 2048).
inline std::size_t blockLinesFor(std::size_t entryCount) { return std::clamp<std::size_t>(entryCount / 16, 512, 2048); }

// Every time an output has been sent this many bytes more, the walk asks
// the system, on a worker, to start writing them to disk. A file system
// such as ext4 writes back a file that a run emptied when it is closed, on
// the closing thread, after the walk: 120 ms of a 1M-line run's 480. Asked
// for block by block, that work runs beside the walk on the other workers
// (1M lines, paired: 0.88x the wall time, with --page and --csv 0.83x;
// 100k 0.96x; steps of 2 to 16 MiB alike, 32 MiB 0.93x); on one worker it
// runs between the blocks instead.
inline constexpr std::size_t kWritebackBytes = 4 << 20;
// A writeback asked for ends on a multiple of this, so that it takes whole
// pages, of every size a system uses: a page that the next write would
// change again is left to the next request.
inline constexpr std::size_t kWritebackAlignment = 64 * 1024;

class LaterListWalk {
 public:
  // Walks in blocks of `blockLines` lines (at least 1) on the workers of
  // `pool`. `table` (whose matched slots the walk marks), `index`,
  // `outputs` and `pool` must outlive the walk. Allocates the blocks;
  // throws std::bad_alloc when there is no memory for them.
  LaterListWalk(ShareTable& table, const CodeIndex& index, WalkOutputs outputs, WorkerPool& pool,
                std::size_t blockLines);
  // Waits for the blocks still being made or written, and for the
  // writebacks asked for.
  ~LaterListWalk();
  LaterListWalk(const LaterListWalk&) = delete;
  LaterListWalk& operator=(const LaterListWalk&) = delete;

  // Reads `list` to its end or to a read that fails, and writes the row of
  // every line before it to every output. Returns kEnd or kError. Rethrows
  // std::bad_alloc from any worker, once the rows before the block that
  // failed are written. The list's observer is the walk's while it reads.
  ReadStatus walk(LineReader& list);

  // The movers of every matched line, once the walk is over.
  const TopMovers& movers() const { return movers_; }

 private:
  struct Block;
  // Keeps each read of the list, as the list's observer is told of it, in
  // the block being filled, for the check.
  struct ReadRecorder final : ReadObserver {
    void onRead(std::string_view characters) override;
    Block* block = nullptr;
  };
  // The writeback of one output, started on a worker as the walk writes.
  // Queued at most once at a time; a request while it is queued moves its
  // end.
  struct Writeback final : WorkerPool::Job {
    void run() override { walk->startWriteback(*this); }
    LaterListWalk* walk = nullptr;
    TextWriter* writer = nullptr;  // null for an output there is not
    std::size_t started = 0;       // bytes whose writeback has been started
    std::size_t requested = 0;     // bytes whose writeback is asked for
    bool queued = false;
  };

  // The blocks are written in two lanes, each in list order and by one
  // worker at a time, so that two workers write at once: the HTML report,
  // the largest output, in one; the text report, the page, the CSV and the
  // movers in the other. With one lane for all, writing took most of the
  // walk: 240 to 250 ms of a 1M-line walk of 300 ms (1M lines with --page
  // and --csv, paired: the walk takes 0.93x the time it took with one lane,
  // the run 0.96x; without them 0.96x to 1.00x). Only the other lane can
  // fail, and the HTML lane writes a block only once the other has, so that
  // every output stops at the same block whatever the number of workers.
  struct Lane {
    std::size_t next = 0;  // counted in blocks from the first
    bool writing = false;  // whether a worker is writing the lane now
  };

  // Scans, matches and makes the rows of `block` (on any worker), then writes
  // every block that is next in turn in a lane that no worker holds.
  void make(Block& block);
  void formatRows(Block& block);
  // Takes each lane that is free and has a block to write, until none is.
  // Called with `lock` held.
  void writeInTurn(std::unique_lock<std::mutex>& lock);
  // Writes a made block to the outputs of a lane, on the worker that holds it.
  void writeOtherLane(Block& block);
  void writeHtmlLane(Block& block);
  // Asks for the writeback of what has been sent to `writeback`'s output
  // since the last request, once that is kWritebackBytes or more, on a
  // worker.
  void requestWriteback(Writeback& writeback);
  void startWriteback(Writeback& writeback);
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
  Lane otherLane_;
  Lane htmlLane_;
  // Blocks queued and not yet made.
  std::size_t unmade_ = 0;
  std::exception_ptr failure_;
  // Those of the text report, the HTML report, the page and the CSV, and
  // how many are queued or running; the walk ends only once none is.
  std::array<Writeback, 4> writebacks_;
  std::size_t writebacksQueued_ = 0;
  ReadRecorder recorder_;
  WorkerPool& pool_;
};

}  // namespace tollvane
