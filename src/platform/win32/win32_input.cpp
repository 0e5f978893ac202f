// The Win32 backend's input driver and window procedure: key, mouse, focus and close messages
// turned into input state and window messages; Alt+Enter and F12 go to the display, never to the
// game; between frames the loop sleeps until a message comes.
#include "platform/win32/win32_drivers.h"
// After windows.h, which it builds on.
#include <windowsx.h>

#include "platform/device_input.h"
#include "platform/input.h"
#include "platform/key_names.h"
#include "platform/playback.h"
#include "platform/win32/win32_devices.h"
#include "platform/window.h"
#include "platform/window_picture.h"

int32_t gameKeyOf(WPARAM virtualKey) {
  // The game's keys carry the Windows numbering; the keypad's plus and minus count as the main
  // keys, as they do in the SDL backend.
  switch (virtualKey) {
    case VK_ADD:
      return keyPlus;
    case VK_SUBTRACT:
      return keyMinus;
    default:
      break;
  }
  // The keys the game knows are the named keys of scripts and recordings, shared by every backend.
  const int32_t key = static_cast<int32_t>(virtualKey);
  return key < keyCount && nameOfKey(key) ? key : -1;
}

void Win32Input::pumpEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  pollXInputPads(timeGetTime(), playbackActive());
}

void Win32Input::waitForEvents(uint32_t milliseconds) {
  MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

LRESULT Win32Input::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool replaying = playbackActive();
  switch (message) {
    case WM_CLOSE:
      postWindowMessage(messageClose, 0);
      return 0;
    case WM_PAINT:
      display_.paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture and its black border cover every pixel
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && !display_.cursorVisible()) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_ACTIVATE: {
      const bool focused = LOWORD(wParam) != WA_INACTIVE;
      if (!focused) {
        ReleaseCapture();
        releaseHeld();
        // Play pauses as on Linux, unless the player chose otherwise.
        if (settings_.pauseOnFocusLoss && !replaying) postWindowMessage(messageKillFocus, 0);
      }
      display_.focusChanged(focused);
      break;
    }
    case WM_SIZE:
    case WM_MOVE:
      display_.applyConfinement();
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_SYSCOMMAND:
      // Alt alone would open the window menu and stop the game's loop inside it.
      if ((wParam & 0xfff0) == SC_KEYMENU) return 0;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      const bool repeat = down && (lParam & (1 << 30)) != 0;
      const bool alt = (lParam & (1 << 29)) != 0 || GetAsyncKeyState(VK_MENU) < 0;
      if (wParam == VK_F4 && alt) break;  // Alt+F4 closes the window as everywhere
      // Letters and digits by their place, so bound keys sit where they are on every layout.
      int32_t key = placedKey(static_cast<uint32_t>(lParam >> 16) & 0x1ff);
      if (key < 0) key = gameKeyOf(wParam);
      switch (programKey(key, alt)) {
        case ProgramKey::switchFullScreen:
          if (down && !repeat) display_.switchFullScreen();
          return 0;
        case ProgramKey::screenshot:
          if (down && !repeat) display_.screenshot();
          return 0;
        case ProgramKey::none:
          break;
      }
      if (key < 0 || (replaying && key != keyEscape)) return 0;
      if (!repeat) held_[key] = down;
      keyboardKey(key, down, repeat);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!replaying) mouseAt(lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      if (replaying) return 0;
      const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
      const int32_t key =
          message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ? keyLeftButton : keyRightButton;
      if (down) {
        SetCapture(window);
      } else if (!(wParam & (MK_LBUTTON | MK_RBUTTON))) {
        ReleaseCapture();
      }
      inputKeyEvent(key, down);
      held_[key] = down;
      mouseAt(lParam);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Client coordinates to game pixels, kept on the picture.
void Win32Input::mouseAt(LPARAM lParam) {
  const Point point = display_.gamePoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  inputMouseMotion(point.x, point.y);
}

// A key or button held while the window loses the focus is let go.
void Win32Input::releaseHeld() {
  for (int32_t key = 0; key < keyCount; key++) {
    if (!held_[key]) continue;
    held_[key] = false;
    if (key == keyLeftButton || key == keyRightButton) {
      inputKeyEvent(key, false);
    } else {
      keyboardKey(key, false, false);
    }
  }
}
