// The Win32 backend's clock driver: the multimedia timer at 1 ms resolution while the backend
// runs (for its readings, Sleep and the flips' pacing alike).
#include "platform/win32/win32_drivers.h"

Win32Clock::Win32Clock() {
  timeBeginPeriod(1);
}

Win32Clock::~Win32Clock() {
  timeEndPeriod(1);
}

uint32_t Win32Clock::milliseconds() {
  return timeGetTime();
}

void Win32Clock::sleep(uint32_t milliseconds) {
  Sleep(milliseconds);
}
