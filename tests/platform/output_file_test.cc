// Opening an output: untruncated and locked first, emptied only when asked,
// with the lock held until the output is destroyed.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/file_locks.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::lockedElsewhere;
using testing::TempDir;

// Both opens happen in this one process, so the lock has to conflict between two opens of a file,
// not just between two processes.
TEST(OutputFile, IsEmptiedOnlyWhenAskedAndStaysLockedUntilDestroyed) {
  TempDir dir;
  dir.write("page.html", "an older page");
  const std::string path = dir.file("page.html");
  {
    std::unique_ptr<OutputFile> first = OutputFile::open(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dir.read("page.html"), "an older page");
    EXPECT_TRUE(lockedElsewhere(path));
    // A second opener finds the lock held and leaves the file alone.
    EXPECT_EQ(OutputFile::open(path.c_str()), nullptr);
    EXPECT_EQ(dir.read("page.html"), "an older page");

    // Taking the sink must not truncate either; only empty() does. Since the sink exists before
    // the file is emptied, the later check for exactly "new" also shows that its write starts at
    // offset 0.
    std::unique_ptr<ByteSink> sink = first->sink();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(dir.read("page.html"), "an older page");
    ASSERT_TRUE(first->empty());
    EXPECT_EQ(dir.read("page.html"), "");
    ASSERT_TRUE(sink->write("new", 3));
    // The file is read back only after the close, so the check holds whether or not the sink
    // buffers.
    ASSERT_TRUE(sink->close());
    EXPECT_EQ(dir.read("page.html"), "new");
    // Closing the sink keeps the lock: it belongs to the output.
    EXPECT_TRUE(lockedElsewhere(path));
  }
  // The scope's end destroyed the sink and then the output, which releases the lock, so a fresh
  // open succeeds again.
  EXPECT_FALSE(lockedElsewhere(path));
  EXPECT_NE(OutputFile::open(path.c_str()), nullptr);
}

TEST(OutputFile, GoesOnUnlockedOnlyWhereTheFileSystemCannotLock) {
  struct Case {
    const char* name;
    // The errno value that the replaced lock call returns.
    int failure;
    bool opened;
  };
  const Case cases[] = {
      {"no locks on this file system", ENOLCK, true},
      {"locks not supported", EOPNOTSUPP, true},
      {"held by another run", EWOULDBLOCK, false},
      {"a bad descriptor", EBADF, false},
      {"an invalid lock", EINVAL, false},
      {"an I/O error", EIO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("report", "kept");
    // The lambda takes the place of the real lock call, so each failure can be produced on any
    // file system. ENOLCK, for example, must still give an output, while EWOULDBLOCK must give
    // null.
    const std::unique_ptr<OutputFile> file =
        OutputFile::open(dir.file("report").c_str(), [&](int) { return c.failure; });
    EXPECT_EQ(file != nullptr, c.opened);
    // The contents survive in both outcomes, because opening never empties the file.
    EXPECT_EQ(dir.read("report"), "kept");
  }
}

TEST(OutputFile, IsTheFileBehindEveryNameAndLink) {
  TempDir dir;
  dir.write("list", "a list");
  ASSERT_EQ(::link(dir.file("list").c_str(), dir.file("hard").c_str()), 0);
  // The relative target is resolved from the link's own directory, not from the working directory.
  ASSERT_EQ(::symlink("list", dir.file("soft").c_str()), 0);
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("list").c_str(), &info), 0);
  // An inode number is unique only within its device, so the identity needs both.
  const FileId list{info.st_dev, info.st_ino};
  for (const char* name : {"hard", "soft"}) {
    SCOPED_TRACE(name);
    // The output is destroyed at the end of each round; otherwise its lock would make the open
    // through "soft" fail, as both names reach one file.
    const std::unique_ptr<OutputFile> file = OutputFile::open(dir.file(name).c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->id(), list);
  }
  // A dangling link is followed: the file it names is created.
  ASSERT_EQ(::symlink("target", dir.file("dangling").c_str()), 0);
  const std::unique_ptr<OutputFile> created = OutputFile::open(dir.file("dangling").c_str());
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(dir.exists("target"));
  EXPECT_EQ(dir.read("list"), "a list");
}

TEST(OutputFile, CreatesAMissingFileWritesADeviceAndRefusesADirectory) {
  TempDir dir;
  const std::unique_ptr<OutputFile> created = OutputFile::open(dir.file("new.csv").c_str());
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(dir.exists("new.csv"));
  // This output stays open during the next open, which would return null if devices were locked.
  const std::unique_ptr<OutputFile> device = OutputFile::open("/dev/null");
  ASSERT_NE(device, nullptr);
  // A device is not locked: every process may write to it at once.
  EXPECT_NE(OutputFile::open("/dev/null"), nullptr);
  EXPECT_FALSE(lockedElsewhere("/dev/null"));
  std::unique_ptr<ByteSink> sink = device->sink();
  ASSERT_NE(sink, nullptr);
  // A device has no contents to cut, yet emptying it must count as success.
  EXPECT_TRUE(device->empty());
  EXPECT_TRUE(sink->write("x", 1));
  EXPECT_TRUE(sink->close());
  // Mode 0755 lets the owner write, so the refusal comes from it being a directory, not from its
  // permissions.
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
  EXPECT_EQ(OutputFile::open(dir.file("folder").c_str()), nullptr);
}

}  // namespace
}  // namespace tollvane
