// The walk over the later list in blocks on a few workers.
#include "run/later_list_walk.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "lists/later_line.h"
#include "lists/ranking_row.h"
#include "platform/read_block.h"
#include "reports/html_report.h"
#include "reports/text_report.h"

namespace tollvane {

// A block of later-list lines and what each output gets from them. The
// reports' buffers have room for the usual rows of a whole block (a text row
// takes 65 bytes, an HTML row about 425), so that a block has its memory
// when the walk begins, where a shortage only means fewer blocks, rather
// than when it is made.
struct LaterListWalk::Block final : WorkerPool::Job {
  static constexpr std::size_t kTextRowBytes = 96;
  static constexpr std::size_t kHtmlRowBytes = 512;

  Block(LaterListWalk& owner, std::size_t lineCount)
      : walk(owner),
        reads(lineCount),
        lines(std::make_unique_for_overwrite<LaterLine[]>(lineCount)),
        textReport(TextWriterOptions{.bufferSize = lineCount * kTextRowBytes}),
        htmlReport(TextWriterOptions{.bufferSize = lineCount * kHtmlRowBytes}) {}
  void run() override { walk.make(*this); }

  LaterListWalk& walk;
  ReadBlock reads;
  // The line before the first read, which that read is scanned over.
  LaterLine before{};
  // The reads as scanned, by the worker that makes the block. Each is set
  // whole before it is read, so the room is not cleared when the block is
  // made: a short list touches only the pages it fills (511 lines, paired:
  // 0.97x the wall time; 100k 0.98x).
  std::unique_ptr<LaterLine[]> lines;
  // The read number of the first read.
  std::uint32_t firstRank = 0;
  // The block's place in the walk, counted from 0.
  std::size_t number = 0;
  TextWriter textReport;
  TextWriter htmlReport;
  ExtraRows extra;
  // Recorded from 1 in each block.
  TopMovers movers;
  // With --check, the characters of the reads as the list's observer is
  // told of them, one after the other, and where each ends. A block holds
  // at most one read a line, of fewer than LineReader::kLineBufferSize
  // characters, so the room is taken once, with the block.
  std::string checkedReads;
  std::vector<std::size_t> checkedEnds;
  std::exception_ptr failure;
  // Free to fill, queued to be made, or made and waiting for its turn.
  enum class State { kFree, kQueued, kMade };
  State state = State::kFree;
};

LaterListWalk::LaterListWalk(ShareTable& table, const CodeIndex& index, WalkOutputs outputs, WorkerPool& pool,
                             std::size_t blockLines)
    : table_(table), index_(index), outputs_(outputs), blockLines_(std::max<std::size_t>(blockLines, 1)), pool_(pool) {
  const std::array<TextWriter*, 2> extra = outputs_.extraFiles.writers();
  TextWriter* const writers[] = {&outputs_.textReport, &outputs_.htmlReport, extra[0], extra[1]};
  for (std::size_t i = 0; i < writebacks_.size(); ++i) {
    writebacks_[i].walk = this;
    writebacks_[i].writer = writers[i];
  }
  // Two blocks for each worker: one being made while the other waits to be
  // written or is being filled. One block is enough for the walk, so where
  // memory runs short it goes on with the blocks it has got.
  for (unsigned i = 0; i < 2 * pool_.threads(); ++i) {
    try {
      auto block = std::make_unique<Block>(*this, blockLines_);
      outputs_.extraFiles.prepare(block->extra, blockLines_);
      if (outputs_.check != nullptr) {
        block->checkedReads.reserve(blockLines_ * LineReader::kLineBufferSize);
        block->checkedEnds.reserve(blockLines_);
      }
      blocks_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      if (blocks_.empty()) throw;
      break;
    }
  }
}

LaterListWalk::~LaterListWalk() {
  // After a failure, blocks queued before it are still made (and not
  // written); none may outlive the walk.
  std::unique_lock lock(mutex_);
  waitUntil(lock, [&] { return unmade_ == 0 && !otherLane_.writing && !htmlLane_.writing && writebacksQueued_ == 0; });
}

template <typename Done>
void LaterListWalk::waitUntil(std::unique_lock<std::mutex>& lock, Done done) {
  while (!done()) {
    lock.unlock();
    const bool ran = pool_.runQueuedJob();
    lock.lock();
    // With no job left in the queue, every block not yet written is being
    // made or written by a helper, which says when it has written.
    if (!ran) written_.wait(lock, [&] { return done(); });
  }
}

void LaterListWalk::ReadRecorder::onRead(std::string_view characters) {
  block->checkedReads.append(characters);
  block->checkedEnds.push_back(block->checkedReads.size());
}

ReadStatus LaterListWalk::walk(LineReader& list) {
  // With --check the reads go to the block being filled, and from there to
  // the check when the block is written.
  struct Observing {
    LineReader& list;
    ~Observing() { list.setObserver(nullptr); }
  } observing{list};
  if (outputs_.check != nullptr) list.setObserver(&recorder_);
  // The line that the reads so far leave, which the next block's first read
  // is scanned over.
  LaterLine last{};
  std::uint32_t rank = 0;
  std::size_t submitted = 0;
  ReadStatus status = ReadStatus::kLine;
  std::unique_lock lock(mutex_);
  while (status == ReadStatus::kLine) {
    Block& block = *blocks_[submitted % blocks_.size()];
    waitUntil(lock, [&] { return block.state == Block::State::kFree || failure_; });
    if (failure_) break;
    lock.unlock();
    block.checkedReads.clear();
    block.checkedEnds.clear();
    recorder_.block = &block;
    status = block.reads.fill(list);
    block.firstRank = rank + 1;
    block.before = last;
    last = laterLineAfter(block.reads, last);
    rank += static_cast<std::uint32_t>(block.reads.size());
    lock.lock();
    if (block.reads.size() == 0) break;
    block.state = Block::State::kQueued;
    block.number = submitted;
    pool_.submit(block);
    ++submitted;
    ++unmade_;
  }
  // After a failure, the HTML lane still writes the blocks before it.
  waitUntil(lock, [&] {
    return htmlLane_.next == submitted || (failure_ && !otherLane_.writing && htmlLane_.next == otherLane_.next);
  });
  if (failure_) std::rethrow_exception(failure_);
  return status;
}

void LaterListWalk::make(Block& block) {
  try {
    formatRows(block);
  } catch (...) {
    block.failure = std::current_exception();
  }
  std::unique_lock lock(mutex_);
  block.state = Block::State::kMade;
  --unmade_;
  writeInTurn(lock);
  // Told while the lock is held: the walk may end as soon as it is free.
  written_.notify_all();
}

void LaterListWalk::writeInTurn(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    Block& other = *blocks_[otherLane_.next % blocks_.size()];
    if (!otherLane_.writing && !failure_ && other.number == otherLane_.next && other.state == Block::State::kMade) {
      if (other.failure) {
        failure_ = other.failure;
        continue;
      }
      otherLane_.writing = true;
      lock.unlock();
      try {
        writeOtherLane(other);
      } catch (...) {
        lock.lock();
        failure_ = std::current_exception();
        otherLane_.writing = false;
        continue;
      }
      lock.lock();
      ++otherLane_.next;
      otherLane_.writing = false;
      continue;
    }
    if (!htmlLane_.writing && htmlLane_.next < otherLane_.next) {
      Block& html = *blocks_[htmlLane_.next % blocks_.size()];
      htmlLane_.writing = true;
      lock.unlock();
      writeHtmlLane(html);
      lock.lock();
      html.state = Block::State::kFree;
      ++htmlLane_.next;
      htmlLane_.writing = false;
      written_.notify_all();
      continue;
    }
    return;
  }
}

void LaterListWalk::formatRows(Block& block) {
  const std::size_t size = block.reads.size();
  for (std::size_t i = 0; i < size; ++i) {
    block.lines[i] = i == 0 ? block.before : block.lines[i - 1];
    scanLaterLine(block.reads[i], block.lines[i]);
  }
  // The index is fetched a few lines ahead (without it, paired: 1M lines
  // 1.17x, 100k 1.18x the wall time).
  constexpr std::size_t kAhead = 4;
  for (std::size_t i = 0; i < std::min(kAhead, size); ++i) index_.prefetch(block.lines[i].code);
  block.movers = {};
  for (std::size_t i = 0; i < size; ++i) {
    if (i + kAhead < size) index_.prefetch(block.lines[i + kAhead].code);
    const LaterLine& line = block.lines[i];
    const std::uint32_t rank = block.firstRank + static_cast<std::uint32_t>(i);
    const RankingRow row = makeRankingRow(rank, line, index_.find(line.code));
    writeTextLine(block.textReport, row);
    if (needsHeaderRow(rank)) writeHeaderRow(block.htmlReport, outputs_.earlierDate, outputs_.laterDate);
    writeRankingRow(block.htmlReport, row);
    outputs_.extraFiles.formatRow(block.extra, row);
    if (row.matched()) {
      table_.markMatched(row.earlierRank);
      block.movers.record(rank, row.earlierRank, row.name.text);
    }
  }
}

void LaterListWalk::writeOtherLane(Block& block) {
  // The check is told of the block's reads, and the page's rows are
  // appended, first: only these may need memory. A block that fails there
  // reaches none of the files; the check has then been told of its reads up
  // to the failure.
  if (outputs_.check != nullptr) {
    const std::string_view reads = block.checkedReads;
    std::size_t begin = 0;
    for (const std::size_t end : block.checkedEnds) {
      outputs_.check->onRead(reads.substr(begin, end - begin));
      begin = end;
    }
  }
  outputs_.extraFiles.append(block.extra);
  outputs_.textReport.append(block.textReport);
  movers_.append(block.movers);
  for (Writeback* writeback : {&writebacks_[0], &writebacks_[2], &writebacks_[3]}) requestWriteback(*writeback);
}

// A sink's failure stays with its writer, which reports it when closed, so
// this lane meets no failure.
void LaterListWalk::writeHtmlLane(Block& block) {
  outputs_.htmlReport.append(block.htmlReport);
  requestWriteback(writebacks_[1]);
}

void LaterListWalk::requestWriteback(Writeback& writeback) {
  // A writeback that cannot be queued is asked for again once another
  // kWritebackBytes have been sent; what is never asked for is left to the
  // system.
  if (writeback.writer == nullptr) return;
  const std::size_t sent = writeback.writer->sentBytes() / kWritebackAlignment * kWritebackAlignment;
  if (sent < writeback.requested + kWritebackBytes) return;
  const std::lock_guard lock(mutex_);
  writeback.requested = sent;
  if (writeback.queued) return;
  try {
    pool_.submit(writeback);
  } catch (const std::bad_alloc&) {
    return;
  }
  writeback.queued = true;
  ++writebacksQueued_;
}

void LaterListWalk::startWriteback(Writeback& writeback) {
  std::unique_lock lock(mutex_);
  while (writeback.started != writeback.requested) {
    const std::size_t from = writeback.started;
    const std::size_t to = writeback.requested;
    lock.unlock();
    writeback.writer->startWriteback(from, to - from);
    lock.lock();
    writeback.started = to;
  }
  writeback.queued = false;
  --writebacksQueued_;
  written_.notify_all();
}

}  // namespace tollvane
