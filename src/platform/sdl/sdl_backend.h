// The SDL2 backend ("sdl"): the real window, mouse and keys, and the audio device.
#pragma once

// Registers "sdl": a desktop full screen or a window (settings.fullScreen, settings.scale), F12
// screenshots into settings.screenshotDir.
void registerSdlBackend();
