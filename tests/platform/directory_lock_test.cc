// Locking a report directory and creating a report under a lock of its own.
#include "platform/directory_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "support/directory_file_system.h"
#include "support/temp_dir.h"

namespace tollvane {
namespace {

using testing::TempDir;
using State = DirectoryLock::State;

TEST(DirectoryLock, OneHolderAtATimeUntilItIsDestroyed) {
  TempDir dir;
  {
    // The inner block ends this lock's life before the last take of the test. In one scope with
    // it, that take would still find the directory held.
    const DirectoryLock first = DirectoryLock::take(dir.path().c_str());
    EXPECT_EQ(first.state(), State::kHeld);
    // Another descriptor of the same directory, by another name too.
    EXPECT_EQ(DirectoryLock::take(dir.path().c_str()).state(), State::kHeldElsewhere);
    EXPECT_EQ(DirectoryLock::take((dir.path() + "/.").c_str()).state(), State::kHeldElsewhere);
  }
  EXPECT_EQ(DirectoryLock::take(dir.path().c_str()).state(), State::kHeld);
}

TEST(DirectoryLock, MovingKeepsTheLockHeld) {
  TempDir dir;
  DirectoryLock first = DirectoryLock::take(dir.path().c_str());
  // The moved-from lock stays in scope to the end of the test, so the take after the move shows
  // that ownership went to the second one and wasn't dropped on the way.
  DirectoryLock second(std::move(first));
  EXPECT_EQ(second.state(), State::kHeld);
  EXPECT_EQ(DirectoryLock::take(dir.path().c_str()).state(), State::kHeldElsewhere);
  // Assigning an empty lock over a held one must release it at once. Both variables are still
  // alive at the next take, so that take succeeds only if neither of them holds the directory.
  second = DirectoryLock();
  EXPECT_EQ(DirectoryLock::take(dir.path().c_str()).state(), State::kHeld);
}

TEST(DirectoryLock, WhatCannotBeOpenedAsADirectoryIsUnlocked) {
  TempDir dir;
  dir.write("file", "x");
  for (const std::string& path : {dir.file("missing"), dir.file("file")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(DirectoryLock::take(path.c_str()).state(), State::kUnavailable);
  }
  // A failed take leaves the path as it was: the plain file keeps its text and the missing name
  // isn't created.
  EXPECT_EQ(dir.read("file"), "x");
  EXPECT_FALSE(dir.exists("missing"));
}

TEST(DirectoryLock, TakingTheLockCreatesNoFile) {
  TempDir dir;
  // The lock needs a name here: a temporary would be released at the end of its statement, before
  // the directory is looked at.
  const DirectoryLock lock = DirectoryLock::take(dir.path().c_str());
  ASSERT_EQ(lock.state(), State::kHeld);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(LockedReport, IsTruncatedOnlyOnceItsLockIsHeld) {
  TempDir dir;
  testing::DirectoryFileSystem files(dir.path());
  dir.write("page.html", "an older page");
  {
    std::unique_ptr<ByteSink> first = files.createLockedReport("page.html");
    ASSERT_NE(first, nullptr);
    // Nothing has been written yet, so the old text was cut by the creation itself.
    EXPECT_EQ(dir.read("page.html"), "");
    ASSERT_TRUE(first->write("new", 3));
    // A second writer finds the lock held and leaves the file alone.
    EXPECT_EQ(files.createLockedReport("page.html"), nullptr);
    // Still "new" after the refused attempt: a writer that truncated before trying for the lock
    // would leave "" here. It also shows that a write reaches the file before close().
    EXPECT_EQ(dir.read("page.html"), "new");
    ASSERT_TRUE(first->close());
  }
  std::unique_ptr<ByteSink> next = files.createLockedReport("page.html");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(dir.read("page.html"), "");
}

TEST(LockedReport, CreatesAMissingFileAndWritesToADevice) {
  TempDir dir;
  testing::DirectoryFileSystem files(dir.path());
  std::unique_ptr<ByteSink> created = files.createLockedReport("new.csv");
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(dir.exists("new.csv"));
  // The link gives the device a name inside the test directory. Locking and truncating must
  // succeed on it as on a regular file.
  ASSERT_EQ(::symlink("/dev/null", dir.file("null.csv").c_str()), 0);
  std::unique_ptr<ByteSink> device = files.createLockedReport("null.csv");
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->write("x", 1));
  EXPECT_TRUE(device->close());
}

}  // namespace
}  // namespace tollvane
