// 10^(hundredths / 2000) as exp(x) = 2^k exp(r), with |r| <= ln 2 / 2 and a Taylor series for
// exp(r); no library call, so the mixer's gains do not depend on the platform's libm.
#include "platform/decibels.h"

namespace {

constexpr double ln10 = 2.30258509299404568402;
// ln 2 in two parts; the high part has trailing zero bits, so k * ln2High is exact.
constexpr double ln2High = 0x1.62e42feep-1;
constexpr double ln2Low = 0x1.a39ef35793c76p-33;
constexpr double ln2 = 0x1.62e42fefa39efp-1;
constexpr int32_t taylorTerms = 20;

}  // namespace

double decibelScale(int32_t hundredths) {
  if (hundredths >= 0) return 1.0;
  if (hundredths < -100000) hundredths = -100000;
  const double x = hundredths / 2000.0 * ln10;
  const int32_t k = static_cast<int32_t>(x / ln2 - 0.5);  // the nearest whole k, x being negative
  const double r = (x - k * ln2High) - k * ln2Low;
  double sum = 1.0;
  double term = 1.0;
  for (int32_t n = 1; n <= taylorTerms; n++) {
    term = term * r / n;
    sum += term;
  }
  for (int32_t i = 0; i > k; i--) sum *= 0.5;  // exact: a power of two
  return sum;
}
