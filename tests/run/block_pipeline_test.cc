// Tests of the ordered pipeline: blocks made on any worker are committed,
// each part of the commit one block at a time in the order they were handed
// on, a later part after the first; the first failure stops every part at
// the same block, on any number of workers; a slot is filled again only once
// every part has committed its block.
#include "run/block_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tollvane {
namespace {

// A stage whose blocks are numbers: making one takes a little while, the
// longer the lower its slot, so that blocks are made out of order;
// committing records the number in the part's list. A block may be told to
// fail when it is made or when its first part is committed.
class NumberStage final : public BlockPipeline::Stage {
 public:
  explicit NumberStage(std::size_t slots) : numbers_(slots), pending_(slots) {}

  void fill(std::size_t slot, int number) {
    // The slot must be free: every part of its block committed, or unused.
    if (pending_[slot].load() != 0) reuseBeforeCommit = true;
    numbers_[slot] = number;
    pending_[slot].store(kParts);
  }

  void make(std::size_t slot) override {
    const int number = numbers_[slot];
    std::this_thread::sleep_for(std::chrono::microseconds(50 * ((numbers_.size() - slot) % 3)));
    if (number == failMaking) throw std::bad_alloc();
  }
  void commit(std::size_t slot, std::size_t part) override {
    if (committing[part].fetch_add(1) != 0) overlapping = true;
    const int number = numbers_[slot];
    // A later part only after the first.
    if (part > 0 && firstPartCommitted.load() <= number) laterPartFirst = true;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    committing[part].fetch_sub(1);
    if (part == 0 && number == failCommitting) throw std::runtime_error("commit failed");
    committed[part].push_back(number);
    if (part == 0) firstPartCommitted.fetch_add(1);
    pending_[slot].fetch_sub(1);
  }

  static constexpr int kParts = 2;
  int failMaking = -1;
  int failCommitting = -1;
  std::vector<int> committed[kParts];
  std::atomic<int> committing[kParts] = {};
  // The blocks that the first part has committed.
  std::atomic<int> firstPartCommitted{0};
  bool overlapping = false;
  bool laterPartFirst = false;
  bool reuseBeforeCommit = false;

 private:
  std::vector<int> numbers_;
  std::vector<std::atomic<int>> pending_;
};

// Hands on blocks 0 to count - 1 through a pass of two parts; returns the
// number of blocks handed on and, in `failure`, what finish() threw.
int handOnAll(BlockPipeline& pipeline, NumberStage& stage, std::size_t slots, int count, std::string& failure) {
  BlockPipeline::Pass pass(pipeline, stage, slots, NumberStage::kParts);
  int handed = 0;
  for (int number = 0; number < count; ++number) {
    const std::optional<std::size_t> slot = pass.nextSlot();
    if (!slot) break;
    stage.fill(*slot, number);
    pass.handOn();
    ++handed;
  }
  try {
    pass.finish();
  } catch (const std::bad_alloc&) {
    failure = "make";
  } catch (const std::runtime_error&) {
    failure = "commit";
  }
  return handed;
}

// Whether `numbers` is 0, 1, ..., count - 1.
bool isCount(const std::vector<int>& numbers, int count) {
  if (numbers.size() != static_cast<std::size_t>(count)) return false;
  for (int i = 0; i < count; ++i) {
    if (numbers[static_cast<std::size_t>(i)] != i) return false;
  }
  return true;
}

TEST(BlockPipeline, CommitsEveryPartOfEveryBlockOnceInOrder) {
  for (const unsigned workers : {1u, 2u, 4u}) {
    for (const std::size_t slots : {std::size_t{1}, std::size_t{2}, std::size_t{8}}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(slots) + " slots");
      BlockPipeline pipeline(workers);
      NumberStage stage(slots);
      std::string failure;
      EXPECT_EQ(handOnAll(pipeline, stage, slots, 200, failure), 200);
      EXPECT_EQ(failure, "");
      EXPECT_TRUE(isCount(stage.committed[0], 200));
      EXPECT_TRUE(isCount(stage.committed[1], 200));
      EXPECT_FALSE(stage.overlapping);
      EXPECT_FALSE(stage.laterPartFirst);
      EXPECT_FALSE(stage.reuseBeforeCommit);
    }
  }
}

TEST(BlockPipeline, StopsEveryPartAtTheFirstFailure) {
  // A block that fails to be made or to be committed, first, in the middle
  // and last: every part commits the blocks before it and none after it,
  // whatever the number of workers, and finish() rethrows what failed.
  struct Case {
    int failMaking;
    int failCommitting;
  };
  const Case cases[] = {{0, -1}, {37, -1}, {99, -1}, {-1, 0}, {-1, 37}, {-1, 99}, {37, 38}, {38, 37}};
  for (const Case& c : cases) {
    for (const unsigned workers : {1u, 2u, 4u}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, failing to make " + std::to_string(c.failMaking) +
                   ", to commit " + std::to_string(c.failCommitting));
      BlockPipeline pipeline(workers);
      NumberStage stage(2 * workers);
      stage.failMaking = c.failMaking;
      stage.failCommitting = c.failCommitting;
      std::string failure;
      const int handed = handOnAll(pipeline, stage, 2 * workers, 100, failure);
      const int first = c.failMaking >= 0 && (c.failCommitting < 0 || c.failMaking < c.failCommitting)
                            ? c.failMaking
                            : c.failCommitting;
      EXPECT_EQ(failure, first == c.failMaking ? "make" : "commit");
      EXPECT_TRUE(isCount(stage.committed[0], first));
      EXPECT_TRUE(isCount(stage.committed[1], first));
      // The filler learns of the failure at the latest when it needs the
      // failed block's slot again.
      EXPECT_LE(handed, first + static_cast<int>(2 * workers));
    }
  }
}

TEST(BlockPipeline, GoesOnAfterAFinishWithoutFailure) {
  // The earlier list waits so for its table to grow between blocks.
  BlockPipeline pipeline(4);
  NumberStage stage(8);
  BlockPipeline::Pass pass(pipeline, stage, 8, NumberStage::kParts);
  for (int number = 0; number < 50; ++number) {
    const std::optional<std::size_t> slot = pass.nextSlot();
    ASSERT_TRUE(slot);
    stage.fill(*slot, number);
    pass.handOn();
    if (number % 7 == 0) {
      pass.finish();
      EXPECT_TRUE(isCount(stage.committed[1], number + 1));
    }
  }
  pass.finish();
  EXPECT_TRUE(isCount(stage.committed[0], 50));
  EXPECT_TRUE(isCount(stage.committed[1], 50));
}

TEST(BlockPipeline, RunsEveryPlainJobOnceAndReturnsWhenAllHaveRun) {
  // Many short rounds: a helper that still touched a job after its last one
  // was counted would touch the stack of a runEach() that had returned,
  // which the sanitizers catch.
  for (const unsigned workers : {1u, 2u, 4u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    BlockPipeline pipeline(workers);
    EXPECT_EQ(pipeline.workers(), workers);
    for (int round = 0; round < 2000; ++round) {
      std::vector<std::atomic<int>> runs(4);
      pipeline.runEach(runs.size(), [&](std::size_t i) { runs[i].fetch_add(1); });
      for (const std::atomic<int>& count : runs) ASSERT_EQ(count.load(), 1) << "round " << round;
    }
  }
}

TEST(BlockPipeline, RunsEveryPlainJobThenRethrowsTheFirstFailure) {
  for (const unsigned workers : {1u, 4u}) {
    BlockPipeline pipeline(workers);
    std::atomic<int> ran{0};
    try {
      pipeline.runEach(8, [&](std::size_t i) {
        ran.fetch_add(1);
        if (i == 4) throw std::runtime_error("4");
        if (i % 3 == 1) throw std::runtime_error("first");
      });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& failure) {
      EXPECT_STREQ(failure.what(), "first");
    }
    EXPECT_EQ(ran.load(), 8);
  }
}

// A stage whose every block is slow to make and to commit.
class SlowStage final : public BlockPipeline::Stage {
 public:
  void make(std::size_t) override { std::this_thread::sleep_for(std::chrono::microseconds(300)); }
  void commit(std::size_t, std::size_t part) override {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    commits[part].fetch_add(1);
  }
  std::atomic<int> commits[2] = {};
};

TEST(BlockPipeline, PassGoneWithoutFinishCommitsWhatWasHandedOn) {
  // As when the filler throws: the blocks in flight are made and committed
  // before the pass is gone, and nothing touches the stage afterwards.
  for (const unsigned workers : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    BlockPipeline pipeline(workers);
    SlowStage stage;
    try {
      BlockPipeline::Pass pass(pipeline, stage, 8, 2);
      for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(pass.nextSlot());
        pass.handOn();
      }
      throw std::runtime_error("filler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(stage.commits[0].load(), 8);
    EXPECT_EQ(stage.commits[1].load(), 8);
  }
}

TEST(BlockPipeline, CommitsTheTwoPartsBesideEachOther) {
  // The second part of block 0 and the first part of block 1 each wait for
  // the other to begin: they meet only if two workers commit at once. Block
  // 1 is made only once the second part of block 0 has begun, so that the
  // worker that commits block 0 is not busy with block 1 first.
  BlockPipeline pipeline(4);
  if (pipeline.workers() < 2) GTEST_SKIP() << "no helper thread could be started";
  struct Meeting final : BlockPipeline::Stage {
    static bool waitFor(const std::atomic<int>& count, int value) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (count.load() < value && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
      return count.load() >= value;
    }
    void make(std::size_t slot) override {
      if (slot == 1) waitFor(arrived, 1);
    }
    void commit(std::size_t slot, std::size_t part) override {
      if ((slot == 0 && part == 1) || (slot == 1 && part == 0)) {
        arrived.fetch_add(1);
        if (!waitFor(arrived, 2)) met.store(false);
      }
    }
    std::atomic<int> arrived{0};
    std::atomic<bool> met{true};
  } stage;
  BlockPipeline::Pass pass(pipeline, stage, 8, 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(pass.nextSlot());
    pass.handOn();
  }
  pass.finish();
  EXPECT_TRUE(stage.met.load());
}

}  // namespace
}  // namespace tollvane
