// Conversion of a decimal text to a signed 32-bit integer the way a 32-bit
// atol does it: leading white space is skipped, an optional sign is taken,
// then decimal digits up to the first other character. A text without
// leading digits gives 0, and digits beyond the 32-bit range wrap around.
#pragma once

#include <cstdint>

namespace tollvane {

std::int32_t toInt32Wrapping(const char* text);

}  // namespace tollvane
