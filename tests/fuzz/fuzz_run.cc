// Fuzz target for a whole run of the tool on two fuzzer-made quote lists,
// through the run function (never main, which would end the process) in a
// temporary directory made once per process. The input is the earlier list,
// the separator "@@@@" and the later list; an input without the separator is
// both lists. Whatever the lists hold, the run must succeed: exit status 0,
// exactly the two "created" lines on the console, and two complete reports
// with a row for every read of the later list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/reference.h"
#include "platform/text_writer.h"
#include "run/run.h"
#include "support/directory_file_system.h"
#include "support/streams.h"

namespace tollvane::fuzz {
namespace {

constexpr std::string_view kSeparator = "@@@@";
constexpr const char* kEarlierList = "20240301";
constexpr const char* kLaterList = "20240315";

// A directory under TMPDIR for the lists and reports, removed when the
// process ends normally.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tollvane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary directory");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string file(const char* name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const ScratchDirectory& scratch() {
  static const ScratchDirectory directory;
  return directory;
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail("cannot create " + path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) fail("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) fail(path + " was not written");
  std::string bytes;
  char buffer[64 * 1024];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

// Every line of a report ends with CR LF (newlines inside names too), and a
// report holds no NUL byte: names and number texts are C strings.
void checkTextMode(std::string_view report, const char* name) {
  check(report.find('\0') == std::string_view::npos, [&] { return std::string(name) + " holds a NUL byte"; });
  for (std::size_t at = report.find('\n'); at != std::string_view::npos; at = report.find('\n', at + 1))
    check(at > 0 && report[at - 1] == '\r', [&] { return std::string(name) + " has a line end without CR"; });
}

// Whether `errors` is nothing but the hints of lines not read as they look,
// at most one for each list and in list order, each with a count from 1.
bool onlyHints(std::string_view errors) {
  std::size_t list = 0;
  const char* const names[] = {kEarlierList, kLaterList};
  while (!errors.empty()) {
    for (; list < 2; ++list) {
      const std::string begin = std::string("tollvane: ") + names[list] + ": ";
      if (errors.starts_with(begin)) break;
    }
    if (list == 2) return false;
    std::string_view rest = errors.substr(std::strlen("tollvane: ") + std::strlen(names[list]) + 2);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || rest[0] == '0') return false;
    const std::string_view one = " line not read as they look; tollvane --check lists them\n";
    const std::string_view more = " lines not read as they look; tollvane --check lists them\n";
    const bool single = rest.substr(0, digits) == "1";
    const std::string_view tail = single ? one : more;
    if (!rest.substr(digits).starts_with(tail)) return false;
    errors = rest.substr(digits + tail.size());
    ++list;
  }
  return true;
}

void checkRun(std::string_view earlier, std::string_view later) {
  const ScratchDirectory& directory = scratch();
  writeFile(directory.file(kEarlierList), earlier);
  writeFile(directory.file(kLaterList), later);
  std::remove(directory.file("TOLLVANE.PRN").c_str());
  std::remove(directory.file("tollvane.html").c_str());

  testing::DirectoryFileSystem files(directory.path());
  std::string console;
  std::string errors;
  int status = 0;
  {
    TextWriter writer(std::make_unique<testing::MemorySink>(console), {.flushEachWrite = true});
    testing::MemorySink errorSink(errors);
    const char* const arguments[] = {kEarlierList, kLaterList};
    status = run(std::span<const char* const>(arguments), files, writer, errorSink);
  }
  // Without --check, standard error holds at most a hint for each list,
  // in list order, that --check would find lines in it.
  check(onlyHints(errors), [&] { return "standard error without --check: " + escaped(errors); });
  const std::string lists = "lists " + escaped(earlier) + " and " + escaped(later) + ": ";
  check(status == 0, [&] { return lists + "exit status " + std::to_string(status); });
  check(console == "File TOLLVANE.PRN created.\r\nFile tollvane.html created.\r\n",
        [&] { return lists + "console " + escaped(console); });

  const std::size_t entries = referenceReads(earlier).size();
  const std::size_t rows = referenceReads(later).size();

  const std::string text = readFile(directory.file("TOLLVANE.PRN"));
  checkTextMode(text, "TOLLVANE.PRN");
  const std::string_view header = "Period: 01-03-2024/15-03-2024\r\n\r\n";
  check(text.starts_with(header) && (rows == 0 ? text.size() == header.size() : text.ends_with(")\r\n")),
        [&] { return lists + "TOLLVANE.PRN is " + escaped(text); });

  const std::string html = readFile(directory.file("tollvane.html"));
  checkTextMode(html, "tollvane.html");
  const std::string_view documentEnd = "</TABLE><HR align=\"center\" width=\"87%\"></CENTER></BODY></HTML>\r\n";
  check(html.starts_with("<!DOCTYPE HTML PUBLIC") && html.ends_with(documentEnd) &&
            occurrences(html, documentEnd) == 2,
        [&] { return lists + "tollvane.html does not end with the movers table: " + escaped(html); });
  const std::string count = "Number of shares and indices: " + std::to_string(entries) + "\r\n";
  check(occurrences(html, count) == 1, [&] { return lists + "tollvane.html lacks " + escaped(count); });
  // Names are escaped, so only the rows themselves start these cells.
  check(occurrences(html, "<TR><TD align=\"left\">") == rows + 20 &&
            occurrences(html, "<TR><TH") == (rows + 24) / 25 + 1,
        [&] { return lists + "tollvane.html does not have " + std::to_string(rows) + " rows: " + escaped(html); });
}

}  // namespace
}  // namespace tollvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t separator = input.find(tollvane::fuzz::kSeparator);
  if (separator == std::string_view::npos) {
    tollvane::fuzz::checkRun(input, input);
  } else {
    tollvane::fuzz::checkRun(input.substr(0, separator),
                             input.substr(separator + tollvane::fuzz::kSeparator.size()));
  }
  return 0;
}
