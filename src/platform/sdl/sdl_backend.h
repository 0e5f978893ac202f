// The SDL2 backend ("sdl"): the real window, mouse and keys, and the audio device.
#pragma once

// Registers "sdl": a desktop full screen or a resizable window (settings.fullScreen,
// settings.scale: 0 for the largest that fits the screen), F12 screenshots into
// settings.screenshotDir, a lost focus reported when settings.pauseOnFocusLoss asks.
void registerSdlBackend();
