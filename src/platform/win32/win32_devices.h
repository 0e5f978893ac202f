// The Windows backend's gamepads and key places: XInput loaded at run time (the executable still
// imports only system DLLs, and runs without it), its pads read each turn and their readings posted
// to the shared front; and the keys of letters and digits by their place on the keyboard.
#pragma once

#include <cstdint>

void openXInputPads();
void closeXInputPads();
// Reads the pads (a missing one is looked for again every two seconds) and posts each reading;
// the front compares it with the slot's previous one.
void pollXInputPads(uint32_t now);
// The virtual key of the letter or digit at a keyboard place (its scan code, as a US keyboard
// has them); -1 for other places.
int32_t placedKey(uint32_t scanCode);
