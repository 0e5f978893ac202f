// Attenuation in hundredths of a decibel as a scale factor, the same on every C library.
#pragma once

#include <cstdint>

// 10^(hundredths / 2000) for -10000 < hundredths <= 0, in plain double arithmetic: rounded to
// 16.16 fixed point it gives what std::pow gives with glibc.
double decibelScale(int32_t hundredths);
