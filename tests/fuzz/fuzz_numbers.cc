// Fuzz target for the price scan and fixed-decimal printing, each against a
// slow reference, and for the date of a list argument. The input serves four
// ways: its first 127 bytes (what one line read can hold) as the text of a
// price, whose scan must take the same item as the C rules and give strtod's
// value for it; its first eight bytes as the bits of a double, so that every
// bit pattern gets printed (subnormals, the largest values, negative zero,
// NaNs with any payload); its last byte as one more number of decimals to
// print with, some of them outside the range that printing clamps to; and
// its bytes up to the first NUL as a list argument, whose date is read with
// no byte read past the terminator.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/reference.h"
#include "platform/fixed_decimal.h"
#include "platform/number_scan.h"
#include "run/list_date.h"

namespace {

using tollvane::fuzz::check;
using tollvane::fuzz::escaped;
using tollvane::fuzz::hexValue;

void checkFixedDecimal(double value, int decimals) {
  char out[tollvane::kFixedDecimalCapacity];
  const std::size_t size = tollvane::formatFixedDecimal(value, decimals, out);
  check(size <= sizeof out, [&] { return "formatFixedDecimal overflows its buffer for " + hexValue(value); });
  const std::string printed(out, size);
  const std::string expected =
      tollvane::fuzz::referenceFixedDecimal(value, std::clamp(decimals, 0, tollvane::kMaxFixedDecimals));
  check(printed == expected, [&] {
    return "formatFixedDecimal(" + hexValue(value) + ", " + std::to_string(decimals) + ") gives " + printed +
           ", expected " + expected;
  });
}

void checkScan(const std::vector<char>& text) {
  // A value the scan cannot give, to see that a failed scan stores nothing.
  const double untouched = -1234.5e-300;
  double value = untouched;
  const char* stop = nullptr;
  const bool ok = tollvane::scanPrice(text.data(), text.data() + text.size(), value, stop);
  const std::string_view view(text.data(), text.size());
  const tollvane::fuzz::PriceItem expected = tollvane::fuzz::referencePriceItem(view);
  check(ok == expected.ok, [&] {
    return "scanPrice(" + escaped(view) + ") " + (ok ? "succeeds" : "fails") + ", expected the opposite";
  });
  if (!ok) {
    check(tollvane::fuzz::sameDouble(value, untouched),
          [&] { return "failed scanPrice(" + escaped(view) + ") stores " + hexValue(value); });
    return;
  }
  const auto length = static_cast<std::size_t>(stop - text.data());
  check(length == expected.length, [&] {
    return "scanPrice(" + escaped(view) + ") takes " + std::to_string(length) + " characters, expected " +
           std::to_string(expected.length);
  });
  check(tollvane::fuzz::sameDouble(value, expected.value), [&] {
    return "scanPrice(" + escaped(view) + ") gives " + hexValue(value) + ", strtod " + hexValue(expected.value);
  });
  checkFixedDecimal(value, 2);
  checkFixedDecimal(value, 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  // An exact copy on the heap, so that a read past the end is caught.
  const std::vector<char> text(bytes, bytes + std::min(size, tollvane::fuzz::kMaxReadLength));
  checkScan(text);

  // An argument as the command line gives it: a C string of its own.
  std::vector<char> argument(bytes, bytes + size);
  argument.push_back('\0');
  const std::int32_t date = tollvane::listDate(argument.data());
  check(tollvane::holdsDate(argument.data()) || date == 0,
        [&] { return "a date " + std::to_string(date) + " in " + escaped(argument.data()) + ", which holds none"; });

  const int decimals = data[size - 1] % 24 - 3;
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    checkFixedDecimal(value, 2);
    checkFixedDecimal(value, 3);
    checkFixedDecimal(value, decimals);
  }
  return 0;
}
