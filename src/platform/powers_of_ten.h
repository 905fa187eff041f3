// The powers of ten that a double holds exactly, which number scanning and
// printing multiply and divide by: a product or quotient with one of them is
// then rounded once, as one IEEE operation.
#pragma once

namespace tollvane {

// 10^0 to 10^22; 10^22 is the last that a double holds exactly (5^22 < 2^53).
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace tollvane
