// Text-mode line reads of a quote list through the 128-byte line buffer.
#include "platform/line_reader.h"

#include <cstring>
#include <utility>

namespace tollvane {

LineReader::LineReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

bool LineReader::refill() {
  if (atEnd_ || failed_) return false;
  long got = source_->read(buffer_, sizeof buffer_);
  if (got == ByteSource::kEnd) {
    atEnd_ = true;
    return false;
  }
  if (got < 0 || static_cast<std::size_t>(got) > sizeof buffer_) {
    failed_ = true;
    return false;
  }
  position_ = 0;
  filled_ = static_cast<std::size_t>(got);
  return true;
}

int LineReader::peekRaw() {
  if (position_ == filled_ && !refill()) return failed_ ? kStreamError : kEndOfStream;
  return static_cast<unsigned char>(buffer_[position_]);
}

int LineReader::nextChar() {
  int c = peekRaw();
  if (c < 0) return c;
  ++position_;
  if (c == '\r' || c == kCtrlZ) {
    int following = peekRaw();
    if (following == kStreamError) return kStreamError;
    if (c == '\r' && following == '\n') {
      ++position_;
      return '\n';
    }
    if (c == kCtrlZ && following == kEndOfStream) return kEndOfStream;
  }
  return c;
}

// A whole line of the usual kind ends inside the buffer, with a byte to
// spare behind it, so the line end is the first "\n" and a Ctrl-Z before it
// cannot be the last byte of the file. Such a line is one read, copied
// without a look at each byte.
std::size_t LineReader::readLines(std::size_t most, char* bytes, std::uint32_t& used, std::uint32_t* ends,
                                  std::uint8_t* textLengths) {
  std::size_t count = 0;
  while (count < most && filled_ - position_ > kLineBufferSize) {
    const char* start = buffer_ + position_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', kLineBufferSize));
    if (newline == nullptr) break;
    const auto raw = static_cast<std::size_t>(newline - start);  // bytes before the "\n"
    const std::size_t kept = raw > 0 && newline[-1] == '\r' ? raw - 1 : raw;
    if (kept + 1 >= kLineBufferSize) break;
    char* text = bytes + used;
    std::memcpy(text, start, kept);
    text[kept] = '\n';
    // What a C string reader sees ends at the first NUL, if any.
    const auto* nul = static_cast<const char*>(std::memchr(start, '\0', kept));
    const std::size_t length = nul != nullptr ? static_cast<std::size_t>(nul - start) : kept + 1;
    position_ += raw + 1;
    used += static_cast<std::uint32_t>(kept + 1);
    ends[count] = used;
    textLengths[count++] = static_cast<std::uint8_t>(length);
  }
  return count;
}

ReadStatus LineReader::readLine() {
  std::uint32_t used = 0;
  std::uint32_t end = 0;
  std::uint8_t textLength = 0;
  if (readLines(1, line_, used, &end, &textLength) == 1) {
    // A NUL in the line ends the C string there already.
    line_[used] = '\0';
    textLength_ = textLength;
    length_ = used;
    return ReadStatus::kLine;
  }

  std::size_t length = 0;
  while (length < kLineBufferSize - 1) {
    // Fast path while the byte after the current one is in the buffer, so
    // that CR LF and a final Ctrl-Z can be told without a refill.
    if (position_ + 1 < filled_) {
      char c = buffer_[position_];
      if (c == '\r' && buffer_[position_ + 1] == '\n') {
        position_ += 2;
        line_[length++] = '\n';
        break;
      }
      ++position_;
      line_[length++] = c;
      if (c == '\n') break;
      continue;
    }
    int c = nextChar();
    if (c == kStreamError) return ReadStatus::kError;
    if (c == kEndOfStream) break;
    line_[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  line_[length] = '\0';
  textLength_ = std::strlen(line_);
  length_ = length;
  if (length == 0) return ReadStatus::kEnd;
  return ReadStatus::kLine;
}

}  // namespace tollvane
