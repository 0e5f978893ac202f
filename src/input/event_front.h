// The front every backend's events go through (platform/device_events.h): what all backends share
// about input is decided here once, so a backend's input driver is its system's translation alone.
#pragma once

#include "platform/device_events.h"
#include "platform/state_part.h"

// Installs takeDeviceEvent as the platform's event front and the touch screen's long press as its
// sign source. The program calls it before it starts a backend; resetting the program does too.
void installEventFront();

// One event from a backend:
// - while a recording plays, only Escape and the window's close reach the game (and a lost focus
//   still lets go of what was held); the other keys, the buttons, the pointer and the fingers go
//   to the replay's control listener;
// - Alt+Enter and F12 go to the display (switchFullScreen, writeScreenshot) on their first press,
//   every event of theirs kept from the game;
// - keyboard keys go through the bindings (keyboardKey), fingers and pads through their mappings,
//   XInput readings are compared with the slot's previous one;
// - a lost focus lets go of every key and button the game was told is down, then posts the
//   focus loss (which pauses play) when the system and the player's setting ask for it;
// - a drop is posted for the program's next turn, never during a replay.
void takeDeviceEvent(const DeviceEvent& event);

// While a recording plays, the player's own keys, buttons and pointer drive the replay rather
// than the game: each such event goes to the listener (Escape, the close and the program's keys
// still do what they always do). Null: they are dropped.
using ReplayControlListener = void (*)(const DeviceEvent& event);
void setReplayControlListener(ReplayControlListener listener);

// Where the front keeps what it holds, for a snapshot of the whole program.
StatePart eventFrontState();

// Forgets what the front holds (keys and buttons down, XInput readings) and the devices' state.
void resetEventFront();
