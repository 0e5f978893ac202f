// The Win32 backend's display driver: the game's window, full screen on its monitor or a window
// of a whole scale, showing the 8-bit picture through a 256-colour DIB where fitPicture places
// it; the cursor's warp, visibility and confinement; the icon, Alt+Enter's switch and F12's
// screenshot; flips paced to 60 Hz.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/bitmap_file.h"
#include "platform/frame_pacing.h"
#include "platform/present.h"
#include "platform/screenshot.h"
#include "platform/win32/win32_drivers.h"
#include "platform/window_picture.h"

namespace {

constexpr DWORD windowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD fullScreenStyle = WS_POPUP;
// The icon resource of the executable (aura-tactics.rc).
constexpr WORD iconResource = 1;

// The icon of the executable's resources at a size, or null.
HICON resourceIcon(int32_t size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconResource),
                                       IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// "icon.bmp" of the content as an icon, index 254 transparent: for an executable without
// resources.
HICON contentIcon() {
  DecodedBitmap picture;
  std::string reason;
  if (!readBitmapFile("icon.bmp", &picture, &reason) || picture.width <= 0 || picture.height <= 0 ||
      picture.width > 256 || picture.height > 256)
    return nullptr;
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
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, nullptr);
  HICON icon = nullptr;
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
    icon = CreateIconIndirect(&info);
  }
  if (colour) DeleteObject(colour);
  if (mask) DeleteObject(mask);
  return icon;
}

// The picture at a whole scale (Scale 0: the scale given at run time), each game pixel a
// square: a row is made once, then copied for the square's other rows.
template <int32_t Scale>
void scaleWhole(const uint8_t* shown, const uint32_t* lookup, uint32_t* out, int32_t scale) {
  const int32_t side = Scale ? Scale : scale;
  const int32_t width = screenWidth * side;
  for (int32_t y = 0; y < screenHeight; y++) {
    const uint8_t* from = shown + y * screenWidth;
    uint32_t* row = out + static_cast<size_t>(y) * side * width;
    for (int32_t x = 0; x < screenWidth; x++) {
      const uint32_t colour = lookup[from[x]];
      for (int32_t k = 0; k < side; k++) row[x * side + k] = colour;
    }
    for (int32_t k = 1; k < side; k++)
      std::memcpy(row + static_cast<size_t>(k) * width, row, static_cast<size_t>(width) * 4);
  }
}

}  // namespace

const wchar_t* const windowClassName = L"Generic Game SDK Window";

Win32Display::Win32Display(const BackendSettings& settings) : settings_(settings) {
  QueryPerformanceFrequency(&frequency_);
  buildColourLookup(shownPalette_, lookup_);
}

Win32Display::~Win32Display() {
  closeWindow();
}

bool Win32Display::openWindow(const char* title) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  bigIcon_ = resourceIcon(GetSystemMetrics(SM_CXICON));
  smallIcon_ = resourceIcon(GetSystemMetrics(SM_CXSMICON));
  if (!bigIcon_) bigIcon_ = contentIcon();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hIcon = bigIcon_;
  windowClass.hIconSm = smallIcon_ ? smallIcon_ : bigIcon_;
  windowClass.lpszClassName = windowClassName;
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    std::fprintf(stderr, "aura-tactics: cannot register the window class (error %lu)\n",
                 GetLastError());
    return false;
  }
  // The scale of the window, as on Linux: the largest that fits the monitor's work area unless
  // asked, and one that does not fit reduced to it, saying so.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  const int32_t usableWidth = info.rcWork.right - info.rcWork.left;
  const int32_t usableHeight = info.rcWork.bottom - info.rcWork.top;
  const WindowScale chosen =
      chooseWindowScale(settings_.scale, settings_.fullScreen, usableWidth, usableHeight);
  if (!chosen.message.empty()) std::fprintf(stderr, "aura-tactics: %s\n", chosen.message.c_str());
  scale_ = chosen.scale;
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
  if (bigIcon_) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  if (HICON small = smallIcon_ ? smallIcon_ : bigIcon_)
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
  return true;
}

void Win32Display::closeWindow() {
  if (!window_) return;
  ClipCursor(nullptr);
  HWND window = window_;
  window_ = nullptr;
  DestroyWindow(window);
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
  bigIcon_ = smallIcon_ = nullptr;
}

void Win32Display::present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) {
  // A frame the window already shows is not drawn again (the title changes its picture only
  // every other flip); the flip still waits for its refresh. Paint messages draw it anew.
  bool same = std::memcmp(palette, shownPalette_, sizeof shownPalette_) == 0;
  if (!same) {
    std::memcpy(shownPalette_, palette, sizeof shownPalette_);
    buildColourLookup(palette, lookup_);
  }
  for (int32_t y = 0; y < screenHeight && same; y++)
    same = std::memcmp(shown_ + y * screenWidth, pixels + static_cast<size_t>(y) * pitch,
                       screenWidth) == 0;
  if (!same) {
    for (int32_t y = 0; y < screenHeight; y++)
      std::memcpy(shown_ + y * screenWidth, pixels + static_cast<size_t>(y) * pitch, screenWidth);
    scaledStale_ = true;
  }
  if (window_ && !same) {
    HDC dc = GetDC(window_);
    draw(window_, dc);
    ReleaseDC(window_, dc);
  }
  waitForRefresh();
}

void Win32Display::warpCursor(int32_t x, int32_t y) {
  if (!window_) return;
  const Rect place = picture();
  POINT point{static_cast<LONG>(areaXOf(place, x + 0.5)),
              static_cast<LONG>(areaYOf(place, y + 0.5))};
  ClientToScreen(window_, &point);
  SetCursorPos(point.x, point.y);
}

void Win32Display::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  POINT point;
  RECT client;
  if (window_ && GetCursorPos(&point) && ScreenToClient(window_, &point) &&
      GetClientRect(window_, &client) && PtInRect(&client, point))
    SetCursor(visible ? LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)) : nullptr);
}

void Win32Display::setCursorConfinement(const Rect* rect) {
  confined_ = rect != nullptr;
  if (rect) confinement_ = *rect;
  applyConfinement();
}

void Win32Display::paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  draw(window, dc);
  EndPaint(window, &paint);
}

void Win32Display::focusChanged(bool focused) {
  focused_ = focused;
  applyConfinement();
}

Point Win32Display::gamePoint(int32_t x, int32_t y) const {
  return gamePointAt(picture(), x, y);
}

Rect Win32Display::picture() const {
  RECT client{0, 0, screenWidth, screenHeight};
  if (window_) GetClientRect(window_, &client);
  return fitPicture(client.right - client.left, client.bottom - client.top, settings_.picture);
}

// The window's outer rectangle: the whole monitor, or the scaled picture with its frame,
// centred on the monitor's work area.
RECT Win32Display::frameFor(bool fullScreen) const {
  HMONITOR monitor = window_ ? MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  if (fullScreen) return info.rcMonitor;
  RECT frame{0, 0, screenWidth * scale_, screenHeight * scale_};
  AdjustWindowRectEx(&frame, windowedStyle, FALSE, 0);
  const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
  const LONG left = std::max(info.rcWork.left, (info.rcWork.left + info.rcWork.right - width) / 2);
  const LONG top = std::max(info.rcWork.top, (info.rcWork.top + info.rcWork.bottom - height) / 2);
  return RECT{left, top, left + width, top + height};
}

// The shown picture at the place's size: a whole scale, a fitted size scaled with sharp edges,
// or below 1x the nearest game pixel of every window pixel.
void Win32Display::scalePicture(const Rect& place) {
  const int32_t width = place.right - place.left, height = place.bottom - place.top;
  if (!scaledStale_ && width == scaledPlace_.right - scaledPlace_.left &&
      height == scaledPlace_.bottom - scaledPlace_.top)
    return;
  scaledPlace_ = place;
  scaledStale_ = false;
  scaled_.resize(static_cast<size_t>(width) * height);
  const int32_t scale = width / screenWidth;
  if (scale >= 1 && width == screenWidth * scale && height == screenHeight * scale) {
    switch (scale) {
      case 1:
        scaleWhole<1>(shown_, lookup_, scaled_.data(), 1);
        break;
      case 2:
        scaleWhole<2>(shown_, lookup_, scaled_.data(), 2);
        break;
      case 3:
        scaleWhole<3>(shown_, lookup_, scaled_.data(), 3);
        break;
      default:
        scaleWhole<0>(shown_, lookup_, scaled_.data(), scale);
        break;
    }
    return;
  }
  if (width >= screenWidth && height >= screenHeight) {
    columns_.resize(static_cast<size_t>(width));
    rows_.resize(static_cast<size_t>(height));
    sharpScaleTaps(width, screenWidth, columns_.data());
    sharpScaleTaps(height, screenHeight, rows_.data());
    scaleFrameSharp(shown_, screenWidth, lookup_, columns_.data(), width, rows_.data(), height,
                    scaled_.data(), width * 4);
    return;
  }
  for (int32_t y = 0; y < height; y++) {
    const uint8_t* from =
        shown_ + std::min(screenHeight - 1, y * screenHeight / height) * screenWidth;
    uint32_t* row = &scaled_[static_cast<size_t>(y) * width];
    for (int32_t x = 0; x < width; x++)
      row[x] = lookup_[from[std::min(screenWidth - 1, x * screenWidth / width)]];
  }
}

void Win32Display::draw(HWND window, HDC dc) {
  RECT client{0, 0, 0, 0};
  if (!GetClientRect(window, &client)) return;
  const Rect place = fitPicture(client.right, client.bottom, settings_.picture);
  const int32_t width = place.right - place.left, height = place.bottom - place.top;
  scalePicture(place);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -height;  // rows top first
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, place.left, place.top, width, height, 0, 0, 0, height, scaled_.data(),
                    reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS);
  PatBlt(dc, 0, 0, client.right, place.top, BLACKNESS);
  PatBlt(dc, 0, place.bottom, client.right, client.bottom - place.bottom, BLACKNESS);
  PatBlt(dc, 0, place.top, place.left, height, BLACKNESS);
  PatBlt(dc, place.right, place.top, client.right - place.right, height, BLACKNESS);
}

// The confinement holds while the window has the focus, clipped to the screen, so the player
// can use the desktop.
void Win32Display::applyConfinement() {
  if (!window_ || !confined_ || !focused_) {
    ClipCursor(nullptr);
    return;
  }
  const Rect inClient = areaRectOf(picture(), confinement_);
  RECT area{inClient.left, inClient.top, inClient.right, inClient.bottom};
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

void Win32Display::switchFullScreen() {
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

void Win32Display::writeScreenshot() {
  writeNumberedScreenshot(settings_.screenshotDir, shown_, shownPalette_);
}

// Flips are paced to a 60 Hz display; GDI does not wait for the refresh itself. The wait sleeps
// (the multimedia timer's 1 ms resolution) to the next tick of the flips' own cadence, so a
// late wake-up is not carried on to the next flip.
void Win32Display::waitForRefresh() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const double now = counter.QuadPart * 1000.0 / frequency_.QuadPart;
  const double wait = slotWait(pacing_, now);
  if (wait > 0) Sleep(static_cast<DWORD>(std::ceil(wait)));
}
