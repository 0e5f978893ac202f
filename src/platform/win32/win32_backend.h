// The Win32 backend ("win32"): the game's own window through GDI, keys and mouse from window
// messages, the multimedia timer's clock and waveOut sound.
#pragma once

// Registers "win32": full screen on the window's monitor or a window (settings.fullScreen,
// settings.scale), F12 screenshots into settings.screenshotDir. Also puts the standard streams in
// binary mode, so that what the game prints is byte for byte what it prints on Linux.
void registerWin32Backend();
