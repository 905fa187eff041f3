// Tests of a walk whose block cannot be made for want of memory: the run
// ends with the memory message, and every output, the findings of --check
// included, holds the rows of the blocks before that one, the same on any
// number of workers. The test owns
// operator new[], which is why it is a program of its own: once armed, it
// refuses one request of a given size, the growth of the HTML rows of the
// block whose names are long.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/directory_file_system.h"
#include "support/quote_lines.h"
#include "support/run_in_process.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> refusedSize{0};
std::atomic<int> refusals{0};

}  // namespace

void* operator new[](std::size_t size) {
  bool expected = true;
  if (size == refusedSize.load() && armed.compare_exchange_strong(expected, false)) {
    ++refusals;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace tollvane {
namespace {

// A later list whose first read arms the refusal: what the run allocates
// before the walk is never refused.
class ArmingSource final : public ByteSource {
 public:
  explicit ArmingSource(std::unique_ptr<ByteSource> list) : list_(std::move(list)) {}
  long read(char* buffer, std::size_t size) override {
    if (!read_) armed = true;
    read_ = true;
    return list_->read(buffer, size);
  }

 private:
  std::unique_ptr<ByteSource> list_;
  bool read_ = false;
};

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

TEST(FailingAllocation, ABlockWithoutMemoryLeavesTheBlocksBeforeItInEveryOutput) {
  constexpr std::size_t kBlockLines = 8;
  constexpr std::size_t kBlocks = 10;
  // A block's HTML rows have room for 512 bytes a line; a name of 20 characters
  // that are each escaped as eight takes a row past that, and the rows' room
  // doubles once, to this.
  refusedSize = 2 * kBlockLines * 512;
  const char* const outputs[] = {"TOLLVANE.PRN", "tollvane.html", "page.html", "rows.csv"};
  for (const std::size_t failing : {std::size_t{0}, kBlocks / 2, kBlocks - 1}) {
    std::string earlier;
    std::string later;
    for (std::size_t line = 0; line < kBlocks * kBlockLines; ++line) {
      const std::string code = "C" + std::to_string(1000 + line);
      earlier += testing::quoteLine(code, "N" + std::to_string(line), "1.5");
      const bool longName = line / kBlockLines == failing;
      // Every later line has a finding: its price has a decimal comma.
      later += testing::quoteLine(code, longName ? std::string(20, '\xA2') : "N" + std::to_string(line), "2,25");
    }
    std::vector<std::string> oneWorker;
    for (const char* threads : {"1", "2", "4"}) {
      SCOPED_TRACE("block " + std::to_string(failing) + " fails on " + threads + " workers");
      testing::TempDir dir;
      dir.write("20240301", earlier);
      dir.write("20240315", later);
      testing::DirectoryFileSystem files(dir.path());
      int opened = 0;
      files.wrapList = [&](std::unique_ptr<ByteSource> list) -> std::unique_ptr<ByteSource> {
        if (opened++ == 0) return list;
        return std::make_unique<ArmingSource>(std::move(list));
      };
      const testing::ScopedEnvironment environment(
          {std::string("TOLLVANE_THREADS=") + threads, "TOLLVANE_BLOCK_LINES=" + std::to_string(kBlockLines)});
      refusals = 0;
      const testing::RunResult result =
          testing::runInProcess(files, {"--check", "--page=page.html", "--csv=rows.csv", "20240301", "20240315"});
      armed = false;
      ASSERT_EQ(refusals.load(), 1);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.console, "Error: cannot allocate enough memory\r\n");
      std::vector<std::string> written;
      for (const char* output : outputs) written.push_back(dir.exists(output) ? dir.read(output) : "(missing)");
      const std::size_t rows = failing * kBlockLines;
      EXPECT_EQ(count(written[0], "\r\n"), 2 + rows);  // the period line and an empty one
      EXPECT_EQ(count(written[1], "<TR><TD align=\"left\">&nbsp;"), rows);
      EXPECT_EQ(count(written[3], "\r\n"), rows + 1);
      // The blocks read ahead of the failed one, more on more workers, have
      // no findings either.
      EXPECT_EQ(count(result.errors, "20240315:"), rows) << result.errors;
      written.push_back(result.errors);
      if (oneWorker.empty()) oneWorker = written;
      for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i], oneWorker[i]) << (i < std::size(outputs) ? outputs[i] : "standard error");
      }
    }
  }
}

}  // namespace
}  // namespace tollvane
