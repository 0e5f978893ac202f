// The Win32 backend: a window of the game's class showing the 8-bit picture through a 256-colour
// DIB, full screen on its monitor or a window of a whole scale; keys and the mouse from window
// messages; the multimedia timer's clock; our mixer fed to waveOut at 44100 Hz 16-bit stereo.
#include "platform/win32/win32_backend.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which they build on.
#include <fcntl.h>
#include <io.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/bitmap_file.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "platform/screenshot.h"
#include "platform/sound_device.h"
#include "platform/window.h"

namespace {

// The class the program registers its window under; the system window carries the same name.
const wchar_t* const windowClassName = L"Generic Game SDK Window";
constexpr DWORD windowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD fullScreenStyle = WS_POPUP;
constexpr int32_t audioBufferCount = 4;
constexpr int32_t audioBufferFrames = 1024;  // 23 ms each at 44100 Hz

std::wstring wideText(const char* text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1) return std::wstring();
  std::wstring wide(static_cast<size_t>(length - 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  return wide;
}

// The game's keys carry the Windows virtual-key numbers; the others are the backend's or unused.
int32_t gameKey(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_RETURN:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return static_cast<int32_t>(virtualKey);
    default:
      break;
  }
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
    return static_cast<int32_t>(virtualKey);
  return -1;
}

// Where the picture lands in the client area: the largest whole scale that fits, centred on
// black; a client smaller than the picture shrinks it to fit.
struct Placement {
  int32_t left, top, width, height;
};

Placement placeIn(int32_t clientWidth, int32_t clientHeight) {
  int32_t scale = std::min(clientWidth / screenWidth, clientHeight / screenHeight);
  int32_t width, height;
  if (scale >= 1) {
    width = screenWidth * scale;
    height = screenHeight * scale;
  } else if (clientWidth * screenHeight <= clientHeight * screenWidth) {
    width = std::max(clientWidth, 1);
    height = std::max(clientWidth * screenHeight / screenWidth, 1);
  } else {
    height = std::max(clientHeight, 1);
    width = std::max(clientHeight * screenWidth / screenHeight, 1);
  }
  return Placement{(clientWidth - width) / 2, (clientHeight - height) / 2, width, height};
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD WINAPI audioThread(LPVOID backend);

class Win32Backend : public DisplayDriver,
                     public InputDriver,
                     public ClockDriver,
                     public SoundDriver {
 public:
  explicit Win32Backend(const BackendSettings& settings) : settings_(settings) {
    InitializeCriticalSection(&audioLock_);
    timeBeginPeriod(1);
    QueryPerformanceFrequency(&frequency_);
    picture_.header.biSize = sizeof(BITMAPINFOHEADER);
    picture_.header.biWidth = screenWidth;
    picture_.header.biHeight = -screenHeight;  // rows top first
    picture_.header.biPlanes = 1;
    picture_.header.biBitCount = 8;
    picture_.header.biCompression = BI_RGB;
    picture_.header.biClrUsed = 256;
  }
  ~Win32Backend() override {
    closeOutput();
    closeWindow();
    timeEndPeriod(1);
    DeleteCriticalSection(&audioLock_);
  }

  bool openWindow(const char* title) override {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = windowClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      std::fprintf(stderr, "aura-tactics: cannot register the window class (error %lu)\n",
                   GetLastError());
      return false;
    }
    fullScreen_ = settings_.fullScreen;
    const RECT frame = frameFor(fullScreen_);
    window_ = CreateWindowExW(0, windowClassName, wideText(title).c_str(),
                              fullScreen_ ? fullScreenStyle : windowedStyle, frame.left, frame.top,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              instance, nullptr);
    if (!window_) {
      std::fprintf(stderr, "aura-tactics: cannot open the window (error %lu)\n", GetLastError());
      return false;
    }
    // Stage packs may be dropped onto the window.
    DragAcceptFiles(window_, TRUE);
    setIcon();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    return true;
  }

  void closeWindow() override {
    if (!window_) return;
    ClipCursor(nullptr);
    HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
    if (icon_) DestroyIcon(icon_);
    icon_ = nullptr;
  }

  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    for (int32_t y = 0; y < screenHeight; y++)
      std::memcpy(shown_ + y * screenWidth, pixels + static_cast<size_t>(y) * pitch, screenWidth);
    std::memcpy(shownPalette_, palette, sizeof shownPalette_);
    for (int32_t i = 0; i < 256; i++)
      picture_.colours[i] = RGBQUAD{palette[i].blue, palette[i].green, palette[i].red, 0};
    if (window_) {
      HDC dc = GetDC(window_);
      draw(window_, dc);
      ReleaseDC(window_, dc);
    }
    waitForRefresh();
  }

  void pumpEvents() override {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  uint32_t milliseconds() override { return timeGetTime(); }
  void sleep(uint32_t milliseconds) override { Sleep(milliseconds); }

  bool openOutput() override {
    if (waveOut_) return true;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = outputRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = outputRate * 4;
    audioEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT opened =
        audioEvent_ ? waveOutOpen(&waveOut_, WAVE_MAPPER, &format,
                                  reinterpret_cast<DWORD_PTR>(audioEvent_), 0, CALLBACK_EVENT)
                    : MMSYSERR_NOMEM;
    if (opened != MMSYSERR_NOERROR) {
      std::fprintf(stderr, "aura-tactics: warning: cannot open the wave output (error %u)\n",
                   static_cast<unsigned>(opened));
      if (audioEvent_) CloseHandle(audioEvent_);
      audioEvent_ = nullptr;
      waveOut_ = nullptr;
      return false;
    }
    for (int32_t i = 0; i < audioBufferCount; i++) {
      headers_[i] = WAVEHDR{};
      headers_[i].lpData = reinterpret_cast<LPSTR>(samples_[i]);
      headers_[i].dwBufferLength = sizeof samples_[i];
      waveOutPrepareHeader(waveOut_, &headers_[i], sizeof headers_[i]);
    }
    audioRunning_ = true;
    audioThread_ = CreateThread(nullptr, 0, audioThread, this, 0, nullptr);
    if (!audioThread_) {
      audioRunning_ = false;
      closeDevice();
      return false;
    }
    SetEvent(audioEvent_);
    return true;
  }

  void closeOutput() override {
    if (!waveOut_) return;
    audioRunning_ = false;
    SetEvent(audioEvent_);
    WaitForSingleObject(audioThread_, INFINITE);
    CloseHandle(audioThread_);
    audioThread_ = nullptr;
    closeDevice();
  }

  void lockOutput() override { EnterCriticalSection(&audioLock_); }
  void unlockOutput() override { LeaveCriticalSection(&audioLock_); }

  // The audio thread: every buffer the device has given back is mixed anew and queued again.
  void feedAudio() {
    while (audioRunning_) {
      WaitForSingleObject(audioEvent_, 100);
      for (int32_t i = 0; i < audioBufferCount && audioRunning_; i++) {
        if (headers_[i].dwFlags & WHDR_INQUEUE) continue;
        EnterCriticalSection(&audioLock_);
        mixSound(samples_[i], audioBufferFrames);
        LeaveCriticalSection(&audioLock_);
        waveOutWrite(waveOut_, &headers_[i], sizeof headers_[i]);
      }
    }
  }

  void warpCursor(int32_t x, int32_t y) override {
    if (!window_) return;
    const Placement place = placement();
    POINT point{place.left + (2 * x + 1) * place.width / (2 * screenWidth),
                place.top + (2 * y + 1) * place.height / (2 * screenHeight)};
    ClientToScreen(window_, &point);
    SetCursorPos(point.x, point.y);
  }

  void setCursorVisible(bool visible) override {
    cursorVisible_ = visible;
    POINT point;
    RECT client;
    if (window_ && GetCursorPos(&point) && ScreenToClient(window_, &point) &&
        GetClientRect(window_, &client) && PtInRect(&client, point))
      SetCursor(visible ? LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)) : nullptr);
  }

  void setCursorConfinement(const Rect* rect) override {
    confined_ = rect != nullptr;
    if (rect) confinement_ = *rect;
    applyConfinement();
  }

  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool replaying = playbackActive();
    switch (message) {
      case WM_CLOSE:
        postWindowMessage(messageClose, 0);
        return 0;
      case WM_DROPFILES: {
        // A stage pack dropped onto the window: the game plays it at once (not during a replay).
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        char path[4 * MAX_PATH];
        if (!replaying && DragQueryFileA(drop, 0, path, sizeof path) > 0) postDroppedFile(path);
        DragFinish(drop);
        return 0;
      }
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        draw(window, dc);
        EndPaint(window, &paint);
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // draw() paints every pixel
      case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && !cursorVisible_) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      case WM_ACTIVATE:
        focused_ = LOWORD(wParam) != WA_INACTIVE;
        if (!focused_) {
          ReleaseCapture();
          releaseHeld();
        }
        applyConfinement();
        break;
      case WM_SIZE:
      case WM_MOVE:
        applyConfinement();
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
        // Alt+Enter and F12 belong to the backend; the game never sees them.
        if (wParam == VK_RETURN && alt) {
          if (down && !repeat) toggleFullScreen();
          return 0;
        }
        if (wParam == VK_F12) {
          if (down && !repeat) screenshot();
          return 0;
        }
        if (wParam == VK_F4 && alt) break;  // Alt+F4 closes the window as everywhere
        const int32_t key = gameKey(wParam);
        if (key < 0 || (replaying && key != keyEscape)) return 0;
        if (!repeat) {
          inputKeyEvent(key, down);
          held_[key] = down;
        }
        if (down) postWindowMessage(messageKeyDown, static_cast<uintptr_t>(key));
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

 private:
  Placement placement() const {
    RECT client{0, 0, screenWidth, screenHeight};
    if (window_) GetClientRect(window_, &client);
    return placeIn(client.right - client.left, client.bottom - client.top);
  }

  // The window's outer rectangle: the whole monitor, or the scaled picture with its frame,
  // centred on the monitor's work area.
  RECT frameFor(bool fullScreen) const {
    HMONITOR monitor = window_ ? MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY)
                               : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    if (fullScreen) return info.rcMonitor;
    // Scale 0 asks for the largest whole scale that fits the work area.
    const LONG fits =
        std::max<LONG>(1, std::min((info.rcWork.right - info.rcWork.left) / screenWidth,
                                   (info.rcWork.bottom - info.rcWork.top) / screenHeight));
    const LONG scale = settings_.scale > 0 ? settings_.scale : fits;
    RECT frame{0, 0, screenWidth * scale, screenHeight * scale};
    AdjustWindowRectEx(&frame, windowedStyle, FALSE, 0);
    const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    const LONG left =
        std::max(info.rcWork.left, (info.rcWork.left + info.rcWork.right - width) / 2);
    const LONG top = std::max(info.rcWork.top, (info.rcWork.top + info.rcWork.bottom - height) / 2);
    return RECT{left, top, left + width, top + height};
  }

  void draw(HWND window, HDC dc) {
    RECT client{0, 0, 0, 0};
    if (!GetClientRect(window, &client)) return;
    const Placement place = placeIn(client.right, client.bottom);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, place.left, place.top, place.width, place.height, 0, 0, screenWidth,
                  screenHeight, shown_, reinterpret_cast<const BITMAPINFO*>(&picture_),
                  DIB_RGB_COLORS, SRCCOPY);
    const int32_t right = place.left + place.width, bottom = place.top + place.height;
    PatBlt(dc, 0, 0, client.right, place.top, BLACKNESS);
    PatBlt(dc, 0, bottom, client.right, client.bottom - bottom, BLACKNESS);
    PatBlt(dc, 0, place.top, place.left, place.height, BLACKNESS);
    PatBlt(dc, right, place.top, client.right - right, place.height, BLACKNESS);
  }

  // Client coordinates to game pixels, kept on the picture.
  void mouseAt(LPARAM lParam) {
    const Placement place = placement();
    const int32_t x =
        std::clamp(static_cast<int32_t>(GET_X_LPARAM(lParam)) - place.left, 0, place.width - 1);
    const int32_t y =
        std::clamp(static_cast<int32_t>(GET_Y_LPARAM(lParam)) - place.top, 0, place.height - 1);
    inputMouseMotion(x * screenWidth / place.width, y * screenHeight / place.height);
  }

  // A key or button held while the window loses the focus is let go.
  void releaseHeld() {
    for (int32_t key = 0; key < keyCount; key++) {
      if (!held_[key]) continue;
      held_[key] = false;
      inputKeyEvent(key, false);
    }
  }

  // The confinement holds while the window has the focus, clipped to the screen, so the player
  // can use the desktop.
  void applyConfinement() {
    if (!window_ || !confined_ || !focused_) {
      ClipCursor(nullptr);
      return;
    }
    const Placement place = placement();
    RECT area{place.left + confinement_.left * place.width / screenWidth,
              place.top + confinement_.top * place.height / screenHeight,
              place.left + confinement_.right * place.width / screenWidth,
              place.top + confinement_.bottom * place.height / screenHeight};
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT clipped;
    if (IntersectRect(&clipped, &area, &screen)) {
      ClipCursor(&clipped);
    } else {
      ClipCursor(nullptr);
    }
  }

  void toggleFullScreen() {
    if (!window_) return;
    fullScreen_ = !fullScreen_;
    SetWindowLongPtrW(
        window_, GWL_STYLE,
        static_cast<LONG_PTR>((fullScreen_ ? fullScreenStyle : windowedStyle) | WS_VISIBLE));
    const RECT frame = frameFor(fullScreen_);
    SetWindowPos(window_, HWND_TOP, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    applyConfinement();
    InvalidateRect(window_, nullptr, FALSE);
  }

  void screenshot() {
    const std::string& dir = settings_.screenshotDir;
    makeDirectory(dir.c_str());
    for (int number = 1; number < 100000; number++) {
      char name[32];
      std::snprintf(name, sizeof name, "/shot-%05d.png", number);
      const std::string path = dir + name;
      if (fileExists(path.c_str())) continue;
      if (writeFramePng(path, shown_, shownPalette_)) {
        std::fprintf(stderr, "aura-tactics: screenshot %s\n", path.c_str());
      } else {
        std::fprintf(stderr, "aura-tactics: warning: cannot write the screenshot %s\n",
                     path.c_str());
      }
      return;
    }
  }

  // The window icon: "icon.bmp" of the content, index 254 transparent.
  void setIcon() {
    DecodedBitmap picture;
    std::string reason;
    if (!readBitmapFile("icon.bmp", &picture, &reason) || picture.width <= 0 ||
        picture.height <= 0 || picture.width > 256 || picture.height > 256)
      return;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = picture.width;
    header.bV5Height = -picture.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00ff0000;
    header.bV5GreenMask = 0x0000ff00;
    header.bV5BlueMask = 0x000000ff;
    header.bV5AlphaMask = 0xff000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
    if (colour && mask && bits) {
      uint32_t* out = static_cast<uint32_t*>(bits);
      for (size_t i = 0; i < picture.indices.size(); i++) {
        const uint8_t index = picture.indices[i];
        const PaletteEntry& e = picture.palette[index];
        out[i] = index == 254
                     ? 0
                     : 0xff000000u | (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
      }
      ICONINFO info{};
      info.fIcon = TRUE;
      info.hbmColor = colour;
      info.hbmMask = mask;
      icon_ = CreateIconIndirect(&info);
      if (icon_) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
      }
    }
    if (colour) DeleteObject(colour);
    if (mask) DeleteObject(mask);
  }

  void closeDevice() {
    waveOutReset(waveOut_);
    for (int32_t i = 0; i < audioBufferCount; i++)
      waveOutUnprepareHeader(waveOut_, &headers_[i], sizeof headers_[i]);
    waveOutClose(waveOut_);
    waveOut_ = nullptr;
    CloseHandle(audioEvent_);
    audioEvent_ = nullptr;
  }

  // Flips are paced to a 60 Hz display; GDI does not wait for the refresh itself.
  void waitForRefresh() {
    const int64_t frequency = frequency_.QuadPart;
    const int64_t period = frequency / 60;
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const int64_t now = counter.QuadPart;
    const int64_t target = lastPresent_ + period;
    if (lastPresent_ == 0 || now >= target || target - now > period) {
      lastPresent_ = now;
      return;
    }
    for (int64_t left = target - now; left > 0; left = target - counter.QuadPart) {
      if (left * 1000 / frequency >= 2) Sleep(static_cast<DWORD>(left * 1000 / frequency - 1));
      QueryPerformanceCounter(&counter);
    }
    lastPresent_ = target;
  }

  struct Picture {
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
  };

  BackendSettings settings_;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  bool fullScreen_ = true;
  bool focused_ = true;
  bool cursorVisible_ = true;
  bool confined_ = false;
  Rect confinement_{0, 0, 0, 0};
  bool held_[keyCount] = {};
  Picture picture_;
  uint8_t shown_[screenWidth * screenHeight] = {};
  PaletteEntry shownPalette_[256] = {};
  LARGE_INTEGER frequency_{};
  int64_t lastPresent_ = 0;

  CRITICAL_SECTION audioLock_;
  HWAVEOUT waveOut_ = nullptr;
  HANDLE audioEvent_ = nullptr;
  HANDLE audioThread_ = nullptr;
  std::atomic<bool> audioRunning_{false};
  WAVEHDR headers_[audioBufferCount] = {};
  int16_t samples_[audioBufferCount][audioBufferFrames * 2] = {};
};

std::unique_ptr<Win32Backend> win32;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (win32) return win32->handle(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI audioThread(LPVOID backend) {
  static_cast<Win32Backend*>(backend)->feedAudio();
  return 0;
}

void stop() {
  installBackend(Backend{});
  win32.reset();
}

bool start(const BackendSettings& settings) {
  stop();
  SetProcessDPIAware();
  win32 = std::make_unique<Win32Backend>(settings);
  Win32Backend* all = win32.get();
  installBackend(Backend{"win32", all, all, all, all, nullptr});
  return true;
}

}  // namespace

void registerWin32Backend() {
  // What the game writes to its standard streams (stage dumps, messages) keeps its "\n" line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  registerBackend("win32", start, stop);
}
