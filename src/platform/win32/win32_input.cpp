// The Win32 backend's input driver and window procedure: key, mouse, focus, drop and close
// messages translated into the platform's device events (the shared front does the rest);
// between frames the loop sleeps until a message comes.
#include "platform/win32/win32_drivers.h"
// After windows.h, which it builds on.
#include <windowsx.h>

#include "platform/device_events.h"
#include "platform/key_names.h"
#include "platform/keys.h"
#include "platform/win32/win32_devices.h"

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
  pollXInputPads(timeGetTime());
}

void Win32Input::waitForEvents(uint32_t milliseconds) {
  MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

LRESULT Win32Input::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DeviceEvent posted;
  switch (message) {
    case WM_CLOSE:
      posted.kind = DeviceEvent::closeAsked;
      postDeviceEvent(posted);
      return 0;
    case WM_DROPFILES: {
      // The path comes as UTF-16 and goes on as UTF-8, as every path of the game.
      HDROP drop = reinterpret_cast<HDROP>(wParam);
      wchar_t path[4 * MAX_PATH];
      if (DragQueryFileW(drop, 0, path, 4 * MAX_PATH) > 0) {
        const std::string dropped = utf8Text(path);
        posted.kind = DeviceEvent::dropped;
        posted.path = dropped.c_str();
        postDeviceEvent(posted);
      }
      DragFinish(drop);
      return 0;
    }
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
        posted.kind = DeviceEvent::focusLost;
        posted.down = true;
        postDeviceEvent(posted);
      }
      display_.focusChanged(focused);
      break;
    }
    case WM_GETMINMAXINFO: {
      // A window never smaller than the picture at its own size, frame included.
      RECT least{0, 0, screenWidth, screenHeight};
      AdjustWindowRectEx(&least, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                         0);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize.x = least.right - least.left;
      limits->ptMinTrackSize.y = least.bottom - least.top;
      return 0;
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
      const bool alt = (lParam & (1 << 29)) != 0 || GetAsyncKeyState(VK_MENU) < 0;
      if (wParam == VK_F4 && alt) break;  // Alt+F4 closes the window as everywhere
      // Letters and digits by their place, so bound keys sit where they are on every layout.
      int32_t key = placedKey(static_cast<uint32_t>(lParam >> 16) & 0x1ff);
      if (key < 0) key = gameKeyOf(wParam);
      if (key < 0) return 0;
      posted.kind = DeviceEvent::key;
      posted.index = key;
      posted.down = down;
      posted.repeat = down && (lParam & (1 << 30)) != 0;
      posted.alt = alt;
      postDeviceEvent(posted);
      return 0;
    }
    case WM_MOUSEMOVE:
      postMouse(DeviceEvent::mouseMotion, 0, false, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
      const int32_t key =
          message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ? keyLeftButton : keyRightButton;
      if (down) {
        SetCapture(window);
      } else if (!(wParam & (MK_LBUTTON | MK_RBUTTON))) {
        ReleaseCapture();
      }
      postMouse(DeviceEvent::mouseButton, key, down, lParam);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Client coordinates to game pixels, kept on the picture.
void Win32Input::postMouse(DeviceEvent::Kind kind, int32_t key, bool down, LPARAM lParam) {
  const Point point = display_.gamePoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  DeviceEvent posted;
  posted.kind = kind;
  posted.index = key;
  posted.down = down;
  posted.x = point.x;
  posted.y = point.y;
  postDeviceEvent(posted);
}
