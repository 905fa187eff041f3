// Guards against a build or a process that changed how floating point
// rounds: the change computation needs the x87's 64-bit significand.
#include <gtest/gtest.h>

#include <cfloat>

namespace tollvane {
namespace {

TEST(FloatingPoint, LongDoubleKeepsA64BitSignificandAtRunTime) {
  // volatile keeps the compiler from folding the sum at compile time, so the
  // x87 precision control of this process decides it.
  volatile long double one = 1.0L;
  volatile long double epsilon = LDBL_EPSILON;
  long double sum = one + epsilon;
  EXPECT_NE(sum, 1.0L);
}

}  // namespace
}  // namespace tollvane
