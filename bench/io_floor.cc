// The benchmark's I/O floor: the system calls of one tollvane run with no work between them.
//
// Usage: io_floor EARLIER LATER TEXT_BYTES HTML_WALK_BYTES HTML_BYTES
//                 [PAGE PAGE_BYTES CSV CSV_BYTES]
//
// Run in a directory of its own (the lists named by path), it makes the same
// reads and writes as `tollvane EARLIER LATER` does, in the same order and
// with the same buffer sizes, and computes nothing:
//   1. stat both lists;
//   2. open the earlier list and read it to its end in 64 KiB reads, close it;
//   3. open TOLLVANE.PRN and tollvane.html without truncating them (then
//      O_NONBLOCK cleared by fcntl), fstat and lock each (flock, exclusive,
//      without waiting, held to the end), then empty each (ftruncate);
//   4. open the later list and read it in 64 KiB reads; after each read the
//      two reports are filled in proportion to the share of the later list
//      read so far (TEXT_BYTES and HTML_WALK_BYTES in all), and each report
//      writes 256 KiB whenever its buffer is full and asks for the
//      writeback of every 4 MiB it has written (sync_file_range), as the
//      tool's walk over the later list does on the thread that writes (here,
//      on the one thread, that costs what the close would otherwise spend on
//      the same pages);
//   5. close the later list, write the rest of TOLLVANE.PRN, close it and
//      write the first console line;
//   6. fill tollvane.html up to HTML_BYTES (the movers table), write the
//      rest, close it and write the second console line.
// With the four arguments after them it makes the reads and writes of
// `tollvane --page=PAGE --csv=CSV EARLIER LATER` as well: PAGE and CSV are
// opened, locked and emptied after the two reports, filled in proportion to
// the later list read, as the reports are, with the same writeback, and
// written to their ends, closed and announced after tollvane.html.
// The byte counts are those of the reports a run of the tool left:
// HTML_WALK_BYTES is the length of tollvane.html before its ranking table
// ends. The tool gathers small pieces in buffers that flush when the next
// piece does not fit, a few bytes short of 256 KiB, and writes a block of
// rows of 64 KiB or more straight; the floor writes whole 256 KiB blocks,
// so it makes no more writes per report than the tool does.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kWriteSize = 256 * 1024;
constexpr std::uint64_t kWritebackBytes = 4 << 20;

char readBuffer[kReadSize];
char writeBuffer[kWriteSize];

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "io_floor: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

void writeAll(int fd, const char* data, std::size_t size, const char* path) {
  while (size > 0) {
    ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) fail("cannot write", path);
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Opens a list and checks it as the tool does (fstat); `info` gets its size.
int openList(const char* path, struct stat& info) {
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || ::fstat(fd, &info) != 0) fail("cannot open", path);
  return fd;
}

// Reads once; returns the number of bytes read, 0 at the end.
std::size_t readSome(int fd, const char* path) {
  for (;;) {
    ssize_t got = ::read(fd, readBuffer, kReadSize);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail("cannot read", path);
  }
}

// A report as the tool's buffered writer sends it out: `produced` bytes made
// so far, of which all whole 256 KiB blocks have been written.
struct Report {
  const char* path;
  int fd = -1;
  std::uint64_t produced = 0;
  std::uint64_t written = 0;
  std::uint64_t writtenBack = 0;  // bytes whose writeback has been asked for

  void open() {
    fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    int flags = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail("cannot create", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) fail("cannot lock", path);
  }
  void empty() {
    if (::ftruncate(fd, 0) != 0) fail("cannot empty", path);
  }
  // With `writeback`, as during the walk, asks for the writeback of what
  // has been written every kWritebackBytes.
  void produceUpTo(std::uint64_t total, bool writeback) {
    if (total > produced) produced = total;
    while (produced - written >= kWriteSize) {
      writeAll(fd, writeBuffer, kWriteSize, path);
      written += kWriteSize;
      if (writeback && written - writtenBack >= kWritebackBytes) {
        ::sync_file_range(fd, static_cast<off_t>(writtenBack), static_cast<off_t>(written - writtenBack),
                          SYNC_FILE_RANGE_WRITE);
        writtenBack = written;
      }
    }
  }
  void close() {
    if (produced > written) writeAll(fd, writeBuffer, produced - written, path);
    written = produced;
    if (::close(fd) != 0) fail("cannot close", path);
  }
};

std::uint64_t parseCount(const char* text) {
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') {
    std::fprintf(stderr, "io_floor: not a byte count: %s\n", text);
    std::exit(2);
  }
  return value;
}

void console(const char* line) { writeAll(STDOUT_FILENO, line, std::strlen(line), "standard output"); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 10) {
    std::fprintf(stderr,
                 "usage: io_floor EARLIER LATER TEXT_BYTES HTML_WALK_BYTES HTML_BYTES [PAGE PAGE_BYTES CSV CSV_BYTES]\n");
    return 2;
  }
  const char* earlierPath = argv[1];
  const char* laterPath = argv[2];
  const std::uint64_t textBytes = parseCount(argv[3]);
  const std::uint64_t htmlWalkBytes = parseCount(argv[4]);
  const std::uint64_t htmlBytes = parseCount(argv[5]);
  if (htmlWalkBytes > htmlBytes) {
    std::fprintf(stderr, "io_floor: HTML_WALK_BYTES exceeds HTML_BYTES\n");
    return 2;
  }
  // The tool's buffers are written to before they go out; so is this one.
  std::memset(writeBuffer, ' ', sizeof writeBuffer);

  struct stat info {};
  for (const char* path : {earlierPath, laterPath}) {
    if (::stat(path, &info) != 0) fail("cannot stat", path);
  }

  int earlier = openList(earlierPath, info);
  while (readSome(earlier, earlierPath) > 0) {
  }
  ::close(earlier);

  Report text{"TOLLVANE.PRN"};
  Report html{"tollvane.html"};
  // The page and the CSV, when asked for, with their byte counts.
  struct Extra {
    Report report;
    std::uint64_t bytes;
  };
  Extra extras[2] = {{{nullptr}, 0}, {{nullptr}, 0}};
  const std::size_t extraCount = argc == 10 ? 2 : 0;
  for (std::size_t i = 0; i < extraCount; ++i) extras[i] = {{argv[6 + 2 * i]}, parseCount(argv[7 + 2 * i])};
  text.open();
  html.open();
  for (std::size_t i = 0; i < extraCount; ++i) extras[i].report.open();
  text.empty();
  html.empty();
  for (std::size_t i = 0; i < extraCount; ++i) extras[i].report.empty();

  int later = openList(laterPath, info);
  const auto laterSize = static_cast<unsigned __int128>(info.st_size);
  unsigned __int128 consumed = 0;
  while (std::size_t got = readSome(later, laterPath)) {
    consumed += got;
    if (consumed > laterSize) consumed = laterSize;  // the list grew while read
    if (laterSize == 0) continue;
    text.produceUpTo(static_cast<std::uint64_t>(textBytes * consumed / laterSize), true);
    html.produceUpTo(static_cast<std::uint64_t>(htmlWalkBytes * consumed / laterSize), true);
    for (std::size_t i = 0; i < extraCount; ++i) {
      extras[i].report.produceUpTo(static_cast<std::uint64_t>(extras[i].bytes * consumed / laterSize), true);
    }
  }
  ::close(later);

  text.produceUpTo(textBytes, false);
  text.close();
  console("File TOLLVANE.PRN created.\r\n");

  html.produceUpTo(htmlBytes, false);
  html.close();
  console("File tollvane.html created.\r\n");

  for (std::size_t i = 0; i < extraCount; ++i) {
    extras[i].report.produceUpTo(extras[i].bytes, false);
    extras[i].report.close();
  }
  for (std::size_t i = 0; i < extraCount; ++i) {
    console("File ");
    console(extras[i].report.path);
    console(" created.\r\n");
  }
  return 0;
}
