#include "platform/hosts/windows/win32window.h"

#include <algorithm>
#include <optional>

#include "io/failure.h"
#include "platform/hosts/windows/win32keymap.h"
#include "platform/hosts/windows/win32text.h"
#include "platform/hosts/windows/win32windowsize.h"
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

// Timers of the window: the move and size loop's tick (as near to movetick
// as the system's timer gives); the title's message, a few seconds long.
constexpr UINT_PTR movetimer = 1, titletimer = 2;
constexpr UINT titlems = 4000;
// Ends of the move and size loop that a closing window waits for, each a
// tick at most, before it leaves the loop's fiber behind.
constexpr int mostloopwaits = 8;

// What the frame adds around the client area at `dpi`.
win32size::Frame framefor(UINT dpi) {
  RECT rect = {0, 0, 0, 0};
  AdjustWindowRectExForDpi(&rect, windowedstyle, FALSE, 0, dpi);
  return win32size::framearound(rect.left, rect.top, rect.right, rect.bottom);
}

// GCC takes winnt.h's read of the fiber from the thread's block (gs:0x20)
// for an access out of an array's bounds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
void* currentfiber() { return GetCurrentFiber(); }
#pragma GCC diagnostic pop

Rect rectof(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The monitor the program was started on: the one the taskbar or jump list
// that started it names in its start-up information (as Windows 8 and later
// pass it, in place of a standard output handle), else the one under the mouse.
HMONITOR startmonitor() {
  STARTUPINFOW start{};
  start.cb = sizeof start;
  GetStartupInfoW(&start);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if ((start.dwFlags & STARTF_USESTDHANDLES) == 0 && start.hStdOutput != nullptr) {
    HMONITOR hint = reinterpret_cast<HMONITOR>(start.hStdOutput);
    if (GetMonitorInfoW(hint, &info)) return hint;
  }
  POINT cursor{};
  if (GetCursorPos(&cursor)) return MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
  return MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

// The work area of `monitor`: the taskbar left clear.
Rect workarea(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return {0, 0, vga::width, vga::height};
  return rectof(info.rcWork);
}
}  // namespace

bool GdiWindow::open(Redraw redraw, std::string& why) {
  if (messagefiber_ == nullptr) {
    converted_ = converted_ || !IsThreadAFiber();
    showfiber_ = IsThreadAFiber() ? currentfiber() : ConvertThreadToFiber(nullptr);
    if (showfiber_ != nullptr) messagefiber_ = CreateFiber(0, messageloop, this);
    if (messagefiber_ == nullptr) return io::failwith(why, "cannot make the window's fiber: " + systemmessage(GetLastError()));
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = classname;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return io::failwith(why, "cannot register the window class: " + systemmessage(GetLastError()));
  redraw_ = std::move(redraw);
  input_ = {};

  // Made hidden on its monitor first, so that it has that monitor's DPI and
  // its frame can be measured for it.
  const Rect work = workarea(startmonitor());
  hwnd_ = CreateWindowExW(0, classname, title, windowedstyle, work.x, work.y, vga::width, vga::height, nullptr,
                          nullptr, instance, this);
  if (hwnd_ == nullptr) return io::failwith(why, "cannot open a window: " + systemmessage(GetLastError()));
  const Rect place = win32size::firstwindow(work, framefor(GetDpiForWindow(hwnd_)));
  SetWindowPos(hwnd_, nullptr, place.x, place.y, place.w, place.h, SWP_NOZORDER | SWP_NOACTIVATE);
  resized();
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  return true;
}

void GdiWindow::close() {
  if (hwnd_ == nullptr) return;
  endmoving();
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  fullscreen_ = false;
  pump();  // what destroying the window sent
  pixels_ = {};
  surface_ = {nullptr, 0, 0, 0};
  redraw_ = nullptr;
}

// The run ends while the user still holds the window: the loop is asked to
// end (WM_CANCELMODE lets the mouse go) and given its ticks to do so. A loop
// that waits on for its button or key keeps its fiber, never resumed, and the
// next window gets a fiber of its own.
void GdiWindow::endmoving() {
  if (!moving_) return;
  SendMessageW(hwnd_, WM_CANCELMODE, 0, 0);
  for (int wait = 0; moving_ && wait < mostloopwaits; ++wait) SwitchToFiber(messagefiber_);
  if (!moving_) return;
  KillTimer(hwnd_, movetimer);
  moving_ = false;
  messagefiber_ = nullptr;
}

GdiWindow::~GdiWindow() {
  close();
  if (messagefiber_ != nullptr) DeleteFiber(messagefiber_);
  if (converted_) ConvertFiberToThread();
}

void GdiWindow::show(const Rect& box) {
  if (hwnd_ == nullptr) return;
  HDC dc = GetDC(hwnd_);
  blit(dc, box);
  ReleaseDC(hwnd_, dc);
}

// The header names just the box's rows, so that no reading of the source
// origin (which differs for top-down bitmaps) is needed.
void GdiWindow::blit(HDC dc, Rect box) const {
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

void GdiWindow::paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  const RECT& r = paint.rcPaint;
  blit(dc, {r.left, r.top, r.right - r.left, r.bottom - r.top});
  EndPaint(hwnd_, &paint);
}

// New pixels for the new size, drawn at once. A minimised window keeps the
// ones it had, as it shows none.
void GdiWindow::resized() {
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
void GdiWindow::togglefullscreen() {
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

void GdiWindow::keydown(WPARAM vk, LPARAM flags) {
  const bool repeat = (flags & repeatbit) != 0;
  const keymap::Modifiers mod = keymap::win32modifiers(held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU), held(VK_RMENU));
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

void GdiWindow::character(WPARAM unit) {
  if (const auto key = pairing_.text(keymap::charbyte(static_cast<unsigned>(unit)))) input_.keys.push_back(*key);
}

LRESULT CALLBACK GdiWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<GdiWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<GdiWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr || window->hwnd_ != hwnd) return DefWindowProcW(hwnd, message, wparam, lparam);
  return window->handle(message, wparam, lparam);
}

LRESULT GdiWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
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
    case WM_GETMINMAXINFO: limits(*reinterpret_cast<MINMAXINFO*>(lparam)); return 0;
    case WM_GETDPISCALEDSIZE: return dpiscaledsize(static_cast<UINT>(wparam), *reinterpret_cast<SIZE*>(lparam));
    case WM_DPICHANGED: dpichanged(*reinterpret_cast<const RECT*>(lparam)); return 0;
    case WM_ENTERSIZEMOVE:
      moving_ = true;
      SetTimer(hwnd_, movetimer, static_cast<UINT>(movetick.count()), nullptr);
      break;
    case WM_EXITSIZEMOVE:
      KillTimer(hwnd_, movetimer);
      moving_ = false;
      break;
    case WM_TIMER: return timer(wparam);
    default: break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void GdiWindow::pump() {
  if (moving_) return;
  if (messagefiber_ != nullptr)
    SwitchToFiber(messagefiber_);
  else
    dispatch();
}

void GdiWindow::awaittick() {
  if (moving_) SwitchToFiber(messagefiber_);
}

void GdiWindow::dispatch() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void CALLBACK GdiWindow::messageloop(void* param) {
  auto* window = static_cast<GdiWindow*>(param);
  for (;;) {
    window->dispatch();
    SwitchToFiber(window->showfiber_);
  }
}

LRESULT GdiWindow::timer(WPARAM id) {
  if (id == movetimer) {
    if (moving_) SwitchToFiber(showfiber_);  // the show, until its next pump
  } else if (id == titletimer) {
    KillTimer(hwnd_, titletimer);
    SetWindowTextW(hwnd_, title);
  }
  return 0;
}

void GdiWindow::say(const std::string& text) {
  if (hwnd_ == nullptr) return;
  SetWindowTextW(hwnd_, widen(text).c_str());
  SetTimer(hwnd_, titletimer, titlems, nullptr);
}

void GdiWindow::limits(MINMAXINFO& limits) const {
  if (fullscreen_) return;
  const win32size::Size smallest = win32size::smallest(framefor(GetDpiForWindow(hwnd_)));
  limits.ptMinTrackSize = {smallest.w, smallest.h};
}

LRESULT GdiWindow::dpiscaledsize(UINT dpi, SIZE& size) const {
  RECT now;
  if (!GetWindowRect(hwnd_, &now)) return FALSE;
  const std::optional<win32size::Size> scaled = win32size::dpichangedsize({
      .window = {now.right - now.left, now.bottom - now.top},
      .client = {surface_.width, surface_.height},
      .scale = view_.scale,
      .olddpi = static_cast<int>(GetDpiForWindow(hwnd_)),
      .newdpi = static_cast<int>(dpi),
      .work = workarea(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST)),
      .newframe = framefor(dpi),
      .maximised = IsZoomed(hwnd_) != FALSE,
      .fullscreen = fullscreen_,
  });
  if (!scaled) return FALSE;
  size = {scaled->w, scaled->h};
  return TRUE;
}

void GdiWindow::dpichanged(const RECT& suggested) {
  if (fullscreen_) return;
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowInput GdiWindow::take() {
  WindowInput taken = std::move(input_);
  input_ = {};
  return taken;
}

}  // namespace platform::win32
