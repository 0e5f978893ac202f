// XInput pads and key places for the Windows backend.
#include "platform/win32/win32_devices.h"

#include <windows.h>
#include <xinput.h>

#include <initializer_list>

#include "platform/device_events.h"
#include "platform/keys.h"

namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
HMODULE library = nullptr;
GetState getState = nullptr;
constexpr DWORD padSlots = 4;
constexpr uint32_t lookAgainMilliseconds = 2000;
bool connected[padSlots] = {};
uint32_t lookAgainAt[padSlots] = {};

// Scan codes of a US keyboard's rows: 1 to 0, Q to P, A to L, Z to M.
struct Row {
  uint32_t first;
  const char* keys;
};
constexpr Row rows[] = {
    {0x02, "1234567890"}, {0x10, "QWERTYUIOP"}, {0x1E, "ASDFGHJKL"}, {0x2C, "ZXCVBNM"}};

}  // namespace

void openXInputPads() {
  for (const char* name : {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}) {
    if (library) break;
    library = LoadLibraryA(name);
  }
  if (!library) return;
  getState = reinterpret_cast<GetState>(
      reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
  for (DWORD slot = 0; slot < padSlots; slot++) {
    connected[slot] = false;
    lookAgainAt[slot] = 0;
  }
}

// The library stays loaded until the process ends: XInput keeps threads of its own (the device
// watch of Wine's, for one) that would run on in code already unloaded.
void closeXInputPads() {
  getState = nullptr;
}

void pollXInputPads(uint32_t now) {
  if (!getState) return;
  for (DWORD slot = 0; slot < padSlots; slot++) {
    // Asking for a pad that is not there is slow; it is looked for again now and then.
    if (!connected[slot] && static_cast<int32_t>(now - lookAgainAt[slot]) < 0) continue;
    XINPUT_STATE state{};
    DeviceEvent posted;
    posted.kind = DeviceEvent::xinputPad;
    posted.index = static_cast<int32_t>(slot);
    if (getState(slot, &state) == ERROR_SUCCESS) {
      const XINPUT_GAMEPAD& pad = state.Gamepad;
      posted.reading =
          XInputReading{true,         pad.wButtons, pad.bLeftTrigger, pad.bRightTrigger,
                        pad.sThumbLX, pad.sThumbLY, pad.sThumbRX,     pad.sThumbRY};
    } else {
      lookAgainAt[slot] = now + lookAgainMilliseconds;
    }
    connected[slot] = posted.reading.connected;
    postDeviceEvent(posted);
  }
}

int32_t placedKey(uint32_t scanCode) {
  for (const Row& row : rows) {
    // Scan codes run on along a row, and a virtual key here equals its character: 0x12 is 0x10 +
    // 2, thus 'E'; 0x1A lies past 'P' and matches no row.
    for (uint32_t i = 0; row.keys[i]; i++)
      if (scanCode == row.first + i) return row.keys[i];
  }
  return -1;
}
