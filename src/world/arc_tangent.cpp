// atan2 after the classic public-domain fdlibm routines (e_atan2.c, s_atan.c): argument reduction
// to |x| < 7/16 and an odd polynomial, in plain double arithmetic with no fused multiply-add.
#include "world/arc_tangent.h"

#include <bit>
#include <cstdint>

namespace {

// Computes the angle of a point (x, y) from plain double arithmetic and bit tests. arcTangent
// settles NaN, zeros and infinities first, then passes |y / x| to arcTangentOf and moves the
// result into the right quadrant by the two signs. arcTangentOf brings its argument near zero,
// evaluates a polynomial and adds a table angle back. The order of the operations decides the last
// bits of the result, so expressions must not be regrouped.
constexpr double fromBits(uint64_t bits) {
  return std::bit_cast<double>(bits);
}
// The sign, the exponent and the top 20 fraction bits. With the sign masked off, these words order
// as the magnitudes do, so ranges can be tested as integers.
uint32_t highWord(double x) {
  return static_cast<uint32_t>(std::bit_cast<uint64_t>(x) >> 32);
}
uint32_t lowWord(double x) {
  return static_cast<uint32_t>(std::bit_cast<uint64_t>(x));
}

// atan(0.5), atan(1), atan(1.5) and atan(inf) as a high part and a low correction.
constexpr double atanHigh[4] = {fromBits(0x3FDDAC670561BB4F), fromBits(0x3FE921FB54442D18),
                                fromBits(0x3FEF730BD281F69B), fromBits(0x3FF921FB54442D18)};
constexpr double atanLow[4] = {fromBits(0x3C7A2B7F222F65E2), fromBits(0x3C81A62633145C07),
                               fromBits(0x3C7007887AF0CBBD), fromBits(0x3C91A62633145C07)};
constexpr double atanTerms[11] = {
    fromBits(0x3FD555555555550D), fromBits(0xBFC999999998EBC4), fromBits(0x3FC24924920083FF),
    fromBits(0xBFBC71C6FE231671), fromBits(0x3FB745CDC54C206E), fromBits(0xBFB3B0F2AF749A6D),
    fromBits(0x3FB10D66A0D03D51), fromBits(0xBFADDE2D52DEFD9A), fromBits(0x3FA97B4B24760DEB),
    fromBits(0xBFA2B4442C6A6C2F), fromBits(0x3F90AD3AE322DA11)};
constexpr double piOver4 = fromBits(0x3FE921FB54442D18);
constexpr double piOver2 = fromBits(0x3FF921FB54442D18);
constexpr double pi = fromBits(0x400921FB54442D18);
constexpr double piLow = fromBits(0x3CA1A62633145C07);
// Too small to change a sum with pi or its fractions; in fdlibm such an addition serves to raise
// the inexact flag.
constexpr double tiny = 1.0e-300;

// Clears the sign bit alone, so -0.0 becomes 0.0.
double magnitude(double x) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & ~(uint64_t{1} << 63));
}

double arcTangentOf(double x) {
  const int32_t hx = static_cast<int32_t>(highWord(x));
  const int32_t ix = hx & 0x7fffffff;
  int32_t id;
  if (ix >= 0x44100000) {  // |x| >= 2^66, or not a number
    // Infinity has exactly this high word and a zero low word; anything above is NaN, and x + x
    // passes it on.
    if (ix > 0x7ff00000 || (ix == 0x7ff00000 && lowWord(x) != 0)) return x + x;
    return hx > 0 ? atanHigh[3] + atanLow[3] : -atanHigh[3] - atanLow[3];
  }
  if (ix < 0x3fdc0000) {            // |x| < 0.4375
    if (ix < 0x3e200000) return x;  // |x| < 2^-29: atan(x) rounds to x
    id = -1;
  } else {
    // The sign is dropped for the reduction and put back at the end from hx. The branch for small
    // x keeps it, as the polynomial is odd.
    x = magnitude(x);
    if (ix < 0x3ff30000) {    // |x| < 1.1875
      if (ix < 0x3fe60000) {  // 7/16 <= |x| < 11/16
        id = 0;
        // (x - 0.5) / (1 + 0.5 x) with both parts doubled; atan(0.5) is added back later.
        x = (2.0 * x - 1.0) / (2.0 + x);
      } else {  // 11/16 <= |x| < 19/16
        id = 1;
        x = (x - 1.0) / (x + 1.0);
      }
    } else if (ix < 0x40038000) {  // |x| < 2.4375
      id = 2;
      // For x = 2 this is 0.5 / 4 = 0.125, and atan(2) = atan(1.5) + atan(0.125).
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {  // 2.4375 <= |x| < 2^66
      id = 3;
      // Uses atan(x) = pi/2 + atan(-1/x): x = 4 becomes -0.25.
      x = -1.0 / x;
    }
  }
  const double z = x * x;
  const double w = z * z;
  // The sum of atanTerms[i] z^(i+1), split into its odd and even terms.
  const double s1 =
      z * (atanTerms[0] +
           w * (atanTerms[2] +
                w * (atanTerms[4] + w * (atanTerms[6] + w * (atanTerms[8] + w * atanTerms[10])))));
  const double s2 =
      w * (atanTerms[1] +
           w * (atanTerms[3] + w * (atanTerms[5] + w * (atanTerms[7] + w * atanTerms[9]))));
  if (id < 0) return x - x * (s1 + s2);
  // The low part joins the small terms first; added straight to atanHigh it would be lost in
  // rounding.
  const double result = atanHigh[id] - ((x * (s1 + s2) - atanLow[id]) - x);
  return hx < 0 ? -result : result;
}

}  // namespace

double arcTangent(double y, double x) {
  const int32_t hx = static_cast<int32_t>(highWord(x));
  const int32_t ix = hx & 0x7fffffff;
  const uint32_t lx = lowWord(x);
  const int32_t hy = static_cast<int32_t>(highWord(y));
  const int32_t iy = hy & 0x7fffffff;
  const uint32_t ly = lowWord(y);
  // The shifted term is 1 when the low word is not zero, which lifts a NaN with an otherwise
  // infinite-looking high word above 0x7ff00000. A true infinity stays equal to it.
  if ((static_cast<uint32_t>(ix) | ((lx | (0u - lx)) >> 31)) > 0x7ff00000u ||
      (static_cast<uint32_t>(iy) | ((ly | (0u - ly)) >> 31)) > 0x7ff00000u)
    return x + y;  // not a number
  if (((static_cast<uint32_t>(hx) - 0x3ff00000u) | lx) == 0) return arcTangentOf(y);  // x = 1
  // For x = -2 and y = 3 this is 2; for both negative it is 3.
  const int32_t m = ((hy >> 31) & 1) | ((hx >> 30) & 2);  // 2 * sign of x + sign of y
  if ((static_cast<uint32_t>(iy) | ly) == 0) {            // y = 0
    switch (m) {
      case 0:
      case 1:
        // Returning y itself keeps the sign of a negative zero.
        return y;
      case 2:
        return pi + tiny;
      default:
        return -pi - tiny;
    }
  }
  // Must come before the division y / x below, as must the infinite cases: two infinities would
  // give NaN there.
  if ((static_cast<uint32_t>(ix) | lx) == 0) return hy < 0 ? -piOver2 - tiny : piOver2 + tiny;
  if (ix == 0x7ff00000) {  // x infinite
    if (iy == 0x7ff00000) {
      switch (m) {
        case 0:
          return piOver4 + tiny;
        case 1:
          return -piOver4 - tiny;
        case 2:
          return 3.0 * piOver4 + tiny;
        default:
          return -3.0 * piOver4 - tiny;
      }
    }
    switch (m) {
      case 0:
        return 0.0;
      case 1:
        return -0.0;
      case 2:
        return pi + tiny;
      default:
        return -pi - tiny;
    }
  }
  if (iy == 0x7ff00000) return hy < 0 ? -piOver2 - tiny : piOver2 + tiny;  // y infinite
  // About the difference of the binary exponents: y = 8 and x = 2 give 2.
  const int32_t k = (iy - ix) >> 20;
  double z;
  if (k > 60) {
    z = piOver2 + 0.5 * piLow;  // |y / x| > 2^60
  } else if (hx < 0 && k < -60) {
    z = 0.0;  // |y| / x < -2^60
  } else {
    z = arcTangentOf(magnitude(y / x));
  }
  // z is the angle for |y| and |x|. With y = 1 and x = -1 it is pi/4, and case 2 gives 3 pi/4.
  // piLow is taken from the small z first, so that the bits pi lacks still count.
  switch (m) {
    case 0:
      return z;
    case 1:
      return -z;
    case 2:
      return pi - (z - piLow);
    default:
      return (z - piLow) - pi;
  }
}
