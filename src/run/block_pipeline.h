// The one pattern of every parallel step of a run: the run's thread fills
// blocks one after another and hands each on; any worker makes a block (the
// work that needs nothing of the other blocks); the made blocks are then
// committed in the order they were handed on (the work that must follow the
// blocks before it, such as writing them out). A commit may be cut into
// parts, each writing its own outputs, so that two workers write at once,
// each part in block order. A pipeline of one worker runs exactly this code:
// the run's thread makes and commits each block while it waits for a free
// slot.
//
// A pass over the blocks of one step keeps these invariants:
// - A block's slot is its filler's from nextSlot() to handOn(), then one
//   worker's until the block is made, then its committers' until every part
//   is committed, and then free for the block `slots` turns later.
// - Each part of a commit is made by one worker at a time, block after
//   block in the order they were handed on; a later part commits a block
//   only once the first part has committed it.
// - The first failure, an exception from making a block or from the first
//   part of its commit, stops the pass there: every part has committed
//   every block before it, and no part commits that block or any after it
//   (the first part may have done some of its work). Later parts must not
//   fail. Blocks already handed on are still made; finish() rethrows the
//   failure once none is in flight.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "platform/worker_pool.h"

namespace tollvane {

// Adds the blocks of a pass, calling `addOne` until there are `count`, from
// `have`; where memory runs short, with fewer, which only means less work in
// flight. `addOne` adds nothing when it throws. Throws std::bad_alloc when
// not even one block can be had.
template <typename AddOne>
void addBlocks(std::size_t have, std::size_t count, AddOne addOne) {
  for (; have < count; ++have) {
    try {
      addOne();
    } catch (const std::bad_alloc&) {
      if (have == 0) throw;
      return;
    }
  }
}

class BlockPipeline {
 public:
  // What a step does with the block in a slot.
  class Stage {
   public:
    // Makes the block, on any worker, beside the making of other blocks.
    virtual void make(std::size_t slot) = 0;
    // Commits part `part` of the made block, after that part of every block
    // handed on before it.
    virtual void commit(std::size_t slot, std::size_t part) = 0;

   protected:
    ~Stage() = default;
  };

  // A pipeline of `threads` workers, the calling thread among them; where
  // the system refuses threads, of fewer, down to that one.
  explicit BlockPipeline(unsigned threads) : pool_(threads) {}

  // The number of workers.
  unsigned workers() const { return pool_.threads(); }

  // Runs task(0) to task(count - 1) on the workers and returns once all have
  // run: plain jobs that need no order, a pass whose blocks are the tasks.
  // Rethrows the exception of the first task, in task order, that threw one.
  void runEach(std::size_t count, const std::function<void(std::size_t)>& task);

  // One pass of a step over its blocks, in `slots` slots (at least 1), with
  // commits of `parts` parts (1 or 2), one pass at a time. Throws
  // std::bad_alloc. Waits, when it goes, until no block is being made or
  // committed, so that a pass declared after the blocks it reads goes first.
  class Pass {
   public:
    static constexpr std::size_t kMaxParts = 2;
    Pass(BlockPipeline& pipeline, Stage& stage, std::size_t slots, std::size_t parts = 1);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // Waits until the slot of the next block is free and returns it; nullopt
    // once a failure has stopped the pass.
    std::optional<std::size_t> nextSlot();
    // Hands on the block filled in the slot that nextSlot() returned. Throws
    // std::bad_alloc, the block not handed on.
    void handOn();
    // Waits until every block handed on has been committed, and returns; the
    // pass may then go on. After a failure, waits until none is in flight
    // and rethrows it.
    void finish();

   private:
    struct Slot;
    // Makes the block of `slot`, then commits every block that is next in turn.
    void make(Slot& slot);
    // Commits each part of the blocks next in turn that no other worker is
    // committing, until none is left. Called with `lock` held.
    void commitInTurn(std::unique_lock<std::mutex>& lock);
    // Whether part `part` may commit the next block of its turn now.
    bool mayCommit(std::size_t part) const;
    // Whether no block is being made or committed.
    bool idle() const;
    // Waits until `done` holds, running queued jobs meanwhile. Called with
    // `lock` held, on the run's thread.
    template <typename Done>
    void waitUntil(std::unique_lock<std::mutex>& lock, Done done);

    WorkerPool& pool_;
    Stage& stage_;
    std::size_t slotCount_;
    std::unique_ptr<Slot[]> slots_;
    std::mutex mutex_;
    // Told whenever a block has been made or committed.
    std::condition_variable changed_;
    std::size_t partCount_;
    std::size_t handedOn_ = 0;
    std::size_t making_ = 0;
    // For each part, the blocks it has committed and whether a worker is
    // committing it now.
    std::size_t committed_[kMaxParts] = {};
    bool committing_[kMaxParts] = {};
    std::exception_ptr failure_;
  };

 private:
  WorkerPool pool_;
};

}  // namespace tollvane
