// The millisecond clock: an unsigned 32-bit reading that wraps.
#pragma once

#include <cstdint>

uint32_t millisecondClock();
