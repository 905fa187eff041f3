// Reading the records of a delimited list.
#include "lists/delimited_reader.h"

#include <cstring>
#include <utility>

namespace tollvane {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Where a record stands in its quotes at the end of a line.
struct QuoteState {
  bool inQuotes = false;
  bool atFieldStart = true;
};

// Follows the quotes of `text`, a line of a record. With no delimiter yet
// (the header) every quote opens or closes; otherwise a quote opens only at
// the start of a field, and inside quotes a doubled quote is one character.
void followQuotes(std::string_view text, char delimiter, QuoteState& state) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (delimiter == '\0') {
      if (c == '"') state.inQuotes = !state.inQuotes;
      continue;
    }
    if (state.inQuotes) {
      if (c != '"') continue;
      if (i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
      } else {
        state.inQuotes = false;
      }
    } else if (c == delimiter) {
      state.atFieldStart = true;
    } else if (state.atFieldStart && c == '"') {
      state.inQuotes = true;
      state.atFieldStart = false;
    } else if (state.atFieldStart && (c == ' ' || c == '\t')) {
      // Blanks in front of a field do not end its start.
    } else {
      state.atFieldStart = false;
    }
  }
}

bool isBlankRecord(std::string_view record, char delimiter) {
  for (const char c : record) {
    if (c != ' ' && (c != '\t' || delimiter == '\t')) return false;
  }
  return true;
}

}  // namespace

DelimitedReader::DelimitedReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(std::make_unique<char[]>(kBufferSize)) {}

bool DelimitedReader::refill() {
  if (atEnd_ || failed_) return false;
  const long got = source_->read(buffer_.get(), kBufferSize);
  if (got == ByteSource::kEnd) {
    atEnd_ = true;
    return false;
  }
  if (got < 0 || static_cast<std::size_t>(got) > kBufferSize) {
    failed_ = true;
    return false;
  }
  position_ = 0;
  filled_ = static_cast<std::size_t>(got);
  return true;
}

ReadStatus DelimitedReader::appendLine(std::string& bytes, bool& crLf) {
  crLf = false;
  const std::size_t lineStart = bytes.size();
  bool any = false;
  for (;;) {
    if (position_ == filled_ && !refill()) {
      if (failed_) return ReadStatus::kError;
      return any ? ReadStatus::kLine : ReadStatus::kEnd;
    }
    any = true;
    const char* start = buffer_.get() + position_;
    const std::size_t available = filled_ - position_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    if (newline == nullptr) {
      bytes.append(start, available);
      position_ = filled_;
      continue;
    }
    bytes.append(start, static_cast<std::size_t>(newline - start));
    position_ += static_cast<std::size_t>(newline - start) + 1;
    // Only this line's own CR: what is in front of it may end in one.
    if (bytes.size() > lineStart && bytes.back() == '\r') {
      bytes.pop_back();
      crLf = true;
    }
    return ReadStatus::kLine;
  }
}

// The outer loop takes records until one is not blank; the inner one takes
// the lines of a record: one line, and while the record's quotes stay open
// the next line behind the line end, until they close or the list ends.
// Only a line that holds a quote, or that an open quote goes on into, has
// its quotes followed; the header's every quote opens or closes, as its
// delimiter is not known yet.
ReadStatus DelimitedReader::readRecord(std::string& bytes, std::size_t& line) {
  const std::size_t start = bytes.size();
  for (;;) {
    line = lines_ + 1;
    QuoteState state;
    // The line end kept inside the record when its quotes go on.
    std::size_t lineEnd = 0;
    for (bool first = true;; first = false) {
      const std::size_t lineStart = bytes.size();
      bool crLf = false;
      const ReadStatus status = appendLine(bytes, crLf);
      if (status == ReadStatus::kError) return status;
      if (status == ReadStatus::kEnd) {
        if (first) return status;
        // The list ended inside quotes: the record is what there is, but
        // for the line end put in for a line that did not come.
        bytes.resize(bytes.size() - lineEnd);
        unclosedQuote_ = true;
        break;
      }
      // The byte order mark in front of the first line, however the reads
      // that brought it were cut.
      if (lines_++ == 0 && std::string_view(bytes).substr(lineStart).starts_with("\xEF\xBB\xBF")) {
        bytes.erase(lineStart, 3);
      }
      const std::string_view text(bytes.data() + lineStart, bytes.size() - lineStart);
      if (!state.inQuotes && text.find('"') == std::string_view::npos) break;
      followQuotes(text, delimiter_, state);
      if (!state.inQuotes) break;
      // The line end as it stands, so that a CR in front of it stays a
      // character of its own.
      bytes += crLf ? "\r\n" : "\n";
      lineEnd = crLf ? 2 : 1;
    }
    const std::string_view record(bytes.data() + start, bytes.size() - start);
    if (!isBlankRecord(record, delimiter_) || unclosedQuote_) return ReadStatus::kLine;
    bytes.resize(start);
  }
}

ReadStatus RecordBlock::fill(DelimitedReader& list) {
  bytes_.clear();
  ends_.clear();
  lines_.clear();
  unclosedQuote_ = false;
  while (lines_.size() < capacity_) {
    std::size_t line = 0;
    const ReadStatus status = list.readRecord(bytes_, line);
    if (status != ReadStatus::kLine) return status;
    ends_.push_back(bytes_.size());
    lines_.push_back(line);
    unclosedQuote_ = list.unclosedQuote();
  }
  return ReadStatus::kLine;
}

}  // namespace tollvane
