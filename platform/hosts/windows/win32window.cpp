#include "platform/hosts/windows/win32window.h"

#include <algorithm>

#include "platform/hosts/windows/keymap_win32.h"
#include "platform/hosts/windows/win32text.h"
#include "platform/vga.h"

namespace platform::win32 {
namespace {
constexpr wchar_t classname[] = L"af-zirud";
constexpr wchar_t title[] = L"af-zirud";
constexpr DWORD windowedstyle = WS_OVERLAPPEDWINDOW;
constexpr WORD bitsperpixel = 32;
// lParam of a key message: bit 24 an enhanced-keyboard key, bit 30 down before (auto-repeat).
constexpr LPARAM extendedbit = 1 << 24, repeatbit = 1 << 30;

bool held(int vk) { return GetKeyState(vk) < 0; }

// Pixels stay sharp on a high-DPI screen only when Windows does not scale
// the window for us. The manifest says so already; for a copy without it, the
// call (Windows 10 1703 on, looked up so that older systems still start).
void declaredpiaware() {
  using setcontext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
    auto set = reinterpret_cast<setcontext>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
    if (set != nullptr && set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
  }
  SetProcessDPIAware();
}

std::string lasterror() { return systemmessage(GetLastError()); }

// The window's outer size for a client area of width x height.
SIZE outersize(int width, int height) {
  RECT rect = {0, 0, width, height};
  AdjustWindowRectEx(&rect, windowedstyle, FALSE, 0);
  return {rect.right - rect.left, rect.bottom - rect.top};
}
}  // namespace

bool Window::open(Redraw redraw, std::string& why) {
  declaredpiaware();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = classname;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    why = "cannot register the window class: " + lasterror();
    return false;
  }
  // The largest whole scale whose window fits the work area of the primary
  // screen, the taskbar left clear.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  const SIZE frame = outersize(0, 0);
  const int scale = fitscreen(work.right - work.left - frame.cx, work.bottom - work.top - frame.cy).scale;
  const SIZE outer = outersize(vga::width * scale, vga::height * scale);
  const int x = static_cast<int>(work.left + std::max<LONG>(0, (work.right - work.left - outer.cx) / 2));
  const int y = static_cast<int>(work.top + std::max<LONG>(0, (work.bottom - work.top - outer.cy) / 2));

  redraw_ = std::move(redraw);
  input_ = {};

  hwnd_ = CreateWindowExW(0, classname, title, windowedstyle, x, y, outer.cx, outer.cy, nullptr, nullptr, instance, this);
  if (hwnd_ == nullptr) {
    why = "cannot open a window: " + lasterror();
    return false;
  }
  resized();
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  return true;
}

void Window::close() {
  if (hwnd_ == nullptr) return;
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  fullscreen_ = false;
  pump();  // what destroying the window sent
  pixels_ = {};
  surface_ = {nullptr, 0, 0, 0};
  redraw_ = nullptr;
}

void Window::show(const Rect& box) {
  if (hwnd_ == nullptr) return;
  HDC dc = GetDC(hwnd_);
  blit(dc, box);
  ReleaseDC(hwnd_, dc);
}

// The header names just the box's rows, so that no reading of the source
// origin (which differs for top-down bitmaps) is needed.
void Window::blit(HDC dc, Rect box) const {
  box.w = std::min(box.w, surface_.width - box.x);
  box.h = std::min(box.h, surface_.height - box.y);
  if (surface_.pixels == nullptr || box.x < 0 || box.y < 0 || box.w <= 0 || box.h <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = surface_.pitch;
  info.bmiHeader.biHeight = -box.h;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsperpixel;
  info.bmiHeader.biCompression = BI_RGB;
  const std::uint32_t* rows = surface_.pixels + static_cast<std::size_t>(box.y) * surface_.pitch;
  SetDIBitsToDevice(dc, box.x, box.y, static_cast<DWORD>(box.w), static_cast<DWORD>(box.h), box.x, 0, 0,
                    static_cast<UINT>(box.h), rows, &info, DIB_RGB_COLORS);
}

void Window::paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  const RECT& r = paint.rcPaint;
  blit(dc, {r.left, r.top, r.right - r.left, r.bottom - r.top});
  EndPaint(hwnd_, &paint);
}

// New pixels for the new size, drawn at once. A minimised window keeps the
// ones it had, as it shows none.
void Window::resized() {
  RECT client;
  GetClientRect(hwnd_, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  if (width != surface_.width || height != surface_.height) {
    pixels_.assign(static_cast<std::size_t>(width) * height, 0);
    surface_ = {pixels_.data(), width, width, height};
    view_ = fitscreen(width, height);
    if (redraw_) redraw_();
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Borderless over the whole of the window's monitor, and back to where it was.
void Window::togglefullscreen() {
  if (!fullscreen_) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    placement_.length = sizeof placement_;
    if (!GetWindowPlacement(hwnd_, &placement_) ||
        !GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    windowedstyle_ = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, (windowedstyle_ & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(hwnd_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(hwnd_, GWL_STYLE, windowedstyle_);
    SetWindowPlacement(hwnd_, &placement_);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  fullscreen_ = !fullscreen_;
}

void Window::keydown(WPARAM vk, LPARAM flags) {
  const bool repeat = (flags & repeatbit) != 0;
  keymap::Modifiers mod{held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU)};
  // AltGr arrives as Ctrl with the right Alt: it types, as on the PC's own layouts.
  if (mod.ctrl && held(VK_RMENU)) mod.ctrl = mod.alt = false;
  const keymap::Press press = keymap::keydown(keymap::win32key(static_cast<unsigned>(vk), (flags & extendedbit) != 0), mod);
  pairing_.down(press);
  switch (press.action) {
    case keymap::Action::keystroke: input_.keys.push_back(press.key); break;
    case keymap::Action::brk: input_.brk = true; break;
    case keymap::Action::fullscreen:
      if (!repeat) togglefullscreen();
      break;
    case keymap::Action::text:
    case keymap::Action::none: break;
  }
  if (keymap::dismisses(press, repeat)) input_.keypressed = true;
}

void Window::character(WPARAM unit) {
  if (const auto key = pairing_.text(keymap::charbyte(static_cast<unsigned>(unit)))) input_.keys.push_back(*key);
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr || window->hwnd_ != hwnd) return DefWindowProcW(hwnd, message, wparam, lparam);
  return window->handle(message, wparam, lparam);
}

LRESULT Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SYSKEYDOWN:
      if (wparam == VK_F4) break;  // Alt+F4: the window closes
      [[fallthrough]];
    case WM_KEYDOWN:
      // Print Screen is no keystroke; Windows reports only its release.
      if (wparam != VK_SNAPSHOT) keydown(wparam, lparam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wparam == VK_SNAPSHOT) input_.printscreen = true;
      return 0;
    case WM_CHAR: character(wparam); return 0;
    case WM_SYSCHAR: return 0;  // Alt+letter was a keystroke already, and not the window menu's
    case WM_CLOSE: input_.closed = true; return 0;
    case WM_SIZE: resized(); return 0;
    case WM_ERASEBKGND: return 1;  // the border and the picture cover it all
    case WM_PAINT: paint(); return 0;
    case WM_GETMINMAXINFO: {
      const SIZE smallest = outersize(vga::width, vga::height);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      if (!fullscreen_) limits->ptMinTrackSize = {smallest.cx, smallest.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void Window::pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

WindowInput Window::take() {
  WindowInput taken = std::move(input_);
  input_ = {};
  return taken;
}

}  // namespace platform::win32
