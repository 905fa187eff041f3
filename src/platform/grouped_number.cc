// Scanning prices with a decimal comma or with thousands separators, by
// rewriting them as the plain decimal that scanPrice reads.
#include "platform/grouped_number.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/number_scan.h"

namespace tollvane {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsAt(const char* p, const char* end) {
  const char* q = p;
  while (q != end && isDigit(*q)) ++q;
  return static_cast<std::size_t>(q - p);
}

// The length of the thousands separator at `p`, 0 for none.
std::size_t separatorAt(const char* p, const char* end, char otherMark) {
  if (*p == otherMark || *p == ' ' || *p == '\'') return 1;
  const std::string_view rest(p, static_cast<std::size_t>(end - p));
  if (rest.starts_with("\xC2\xA0")) return 2;
  if (rest.starts_with("\xE2\x80\xAF")) return 3;
  return 0;
}

}  // namespace

GroupedScan scanGroupedPrice(std::string_view field, char decimalMark, double& value) {
  const char* p = field.data();
  const char* end = p + field.size();
  const char otherMark = decimalMark == '.' ? ',' : '.';
  // A plain number with a decimal point, as most prices are, reads as it is.
  double direct = 0;
  const char* stop = nullptr;
  if (decimalMark == '.' && scanPrice(p, end, direct, stop) && stop == end) {
    value = direct;
    return GroupedScan::kNumber;
  }
  std::string plain;
  plain.reserve(field.size());
  if (p != end && (*p == '+' || *p == '-')) plain += *p++;
  std::size_t group = digitsAt(p, end);
  plain.append(p, group);
  p += group;
  std::string_view separator;
  for (bool first = true; p != end; first = false) {
    const std::size_t length = separatorAt(p, end, otherMark);
    if (length == 0) break;
    const std::size_t next = digitsAt(p + length, end);
    if (next == 0) return GroupedScan::kNoNumber;
    const std::string_view here(p, length);
    const bool placed = group >= 1 && (first ? group <= 3 : group == 3) && next == 3 &&
                        (separator.empty() || separator == here);
    if (!placed) return GroupedScan::kMisplacedSeparator;
    separator = here;
    plain.append(p + length, next);
    p += length + next;
    group = next;
  }
  if (p != end && *p == decimalMark) {
    plain += '.';
    ++p;
  }
  plain.append(p, end);
  double scanned = 0;
  if (!scanPrice(plain.data(), plain.data() + plain.size(), scanned, stop) || stop != plain.data() + plain.size()) {
    return GroupedScan::kNoNumber;
  }
  value = scanned;
  return GroupedScan::kNumber;
}

bool scanDecimalCommaPrice(const char* begin, const char* end, double& value, const char*& stop) {
  // A price in a line of a fixed-column list is short; what lies beyond
  // this is never part of it.
  constexpr std::size_t kMost = 256;
  end = begin + std::min<std::size_t>(static_cast<std::size_t>(end - begin), kMost);
  char plain[kMost + 1];
  // Where each byte of `plain` came from, and where its end lies.
  const char* from[kMost + 2];
  std::size_t size = 0;
  const char* p = begin;
  auto copy = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      from[size] = p;
      plain[size++] = *p++;
    }
  };
  if (p != end && (*p == '+' || *p == '-')) copy(1);
  std::size_t group = digitsAt(p, end);
  copy(group);
  for (bool first = true; p != end && *p == '.'; first = false) {
    const std::size_t next = digitsAt(p + 1, end);
    if (group == 0 || (first ? group > 3 : group != 3) || next != 3) break;
    ++p;
    copy(3);
    group = 3;
  }
  if (p != end && *p == ',') {
    from[size] = p++;
    plain[size++] = '.';
    copy(digitsAt(p, end));
  }
  if (p != end && (*p == 'e' || *p == 'E') && size > 0) {
    copy(1);
    if (p != end && (*p == '+' || *p == '-')) copy(1);
    copy(digitsAt(p, end));
  }
  if (size == 0 || (size == 1 && (plain[0] == '+' || plain[0] == '-'))) {
    // No digit and no comma: INF, NAN or nothing, read as scanPrice reads
    // them. A point is no decimal mark here, so a number never begins
    // with one.
    if (p != end && *p == '.') return false;
    return scanPrice(begin, end, value, stop);
  }
  from[size] = p;
  const char* plainStop = nullptr;
  if (!scanPrice(plain, plain + size, value, plainStop)) return false;
  stop = from[plainStop - plain];
  return true;
}

}  // namespace tollvane
