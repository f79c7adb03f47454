// The "%.9e" text of a double (ten significant digits, correctly rounded, half to even, a point
// as separator and an exponent of at least two digits), written straight into a buffer: every
// floating-point field a record saves is written so, and the general formatting costs several
// times as much. The text is byte for byte the platform's "%.9e": infinities and NaNs as "inf",
// "-inf", "nan" and "-nan".
#pragma once

#include <cstddef>

namespace haldor::xml {

// Room enough for any text PutScientificDouble writes ("-1.797693135e+308" and shorter).
inline constexpr std::size_t kScientificDoubleTextMax = 24;

// Writes the text at `out` (kScientificDoubleTextMax bytes of room, no terminating NUL) and gives
// its end.
char* PutScientificDouble(double value, char* out);

}  // namespace haldor::xml
