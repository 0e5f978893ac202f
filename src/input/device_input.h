// The touch screen, the gamepad and the bound keyboard keys as the backends and input scripts
// deliver them: each event goes through its mapping (touch_mapping, pad_mapping, key_bindings)
// and the game is given only its own inputs (inputKeyEvent, inputMouseMotion, the key-down
// message), which the recorder hears. With no finger, no pad and the default keys, nothing
// here changes what the game is given.
#pragma once

#include <cstdint>

#include "input/click_mapping.h"
#include "platform/geometry.h"
#include "platform/state_part.h"
#include "input/key_bindings.h"
#include "input/pad_mapping.h"
#include "input/touch_mapping.h"

// The player's bindings (the settings file's [keys] and [pad] sections).
void setKeyBindings(const KeyBindings& bindings);
void setPadSettings(const PadSettings& settings);
const KeyBindings& keyBindings();
const PadSettings& padSettings();

// What a tap and the A button mean now; the program sets it at each frame boundary.
void setPointerScreen(PointerScreen screen);
// send = click: the left button's clicks of every pointer send units while play shows (the
// program says at each frame boundary whether it does; leaving it lets go of a picked unit).
void setSendByClick(bool byClick);
void setPlayShown(bool shown);

// The mouse's buttons at a point in game pixels, and the buttons of an input script (at the
// cursor): the game is given them as they are, or through the click mapping.
void pointerButton(int32_t button, bool down, int32_t x, int32_t y);
void scriptButton(int32_t button, bool down);
// The focus is lost: a unit the click mapping holds is let go.
void pointerLetGo();

// A keyboard key at its place (the key a US keyboard has there); a repeat only posts the key-down
// message again. The game is given the keys of the actions bound to it.
void keyboardKey(int32_t physicalKey, bool down, bool repeat);

// Fingers in game pixels (possibly outside the picture); ids are the system's.
void fingerDown(int32_t id, int32_t x, int32_t y);
void fingerMove(int32_t id, int32_t x, int32_t y);
void fingerUp(int32_t id);
// Pad events; axis values from -32767 to 32767. A pad that is unplugged lets go of everything.
void padButtonEvent(int32_t button, bool down);
void padAxisEvent(int32_t axis, int32_t value);
void padUnplugged();

// Once at each frame boundary, before the events of the next frame: the long press, a drag's
// cursor, the scroll and the stick's cursor motion.
void inputDevicesFrame();
// The long press filling on the play field, for the backend's sign: where and how far (0 to
// 1000). False when there is none. Installed as the platform's sign source by the event front.
bool touchLongPress(int32_t* x, int32_t* y, int32_t* permille);
// Where the keyboard's, the touch screen's, the pad's and the pointer's states are kept, for a snapshot of the
// whole program (the bindings are the player's settings and not part of it).
constexpr int deviceInputPartCount = 4;
void deviceInputState(StatePart parts[deviceInputPartCount]);
// Forgets the fingers and the pad (a backend starting afresh); keeps the bindings.
void resetInputDevices();
