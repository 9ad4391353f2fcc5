// What the Wine test asks of the Windows host from outside the show:
//   af-zirud-probe.exe screenshot   Print Screen's save of a test pattern, made
//                                   on a thread of its own, as a fresh thread
//                                   would call it; prints the save's line and
//                                   ends with 0 when it saved
//   af-zirud-probe.exe move         puts the af-zirud window into Windows' move
//                                   loop from the keyboard, as holding its
//                                   title bar does with the mouse (Escape ends
//                                   it); ends with 0 once the window's thread
//                                   is in the loop, 3 when no loop began
//   af-zirud-probe.exe held         ends with 0 while the window's thread is
//                                   still in the move loop, 3 when it is not
//                                   (Wine 10 leaves moving to a window
//                                   manager: with none, its loop ends at once)
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/windows/win32screenshot.h"
#include "platform/vga.h"

namespace {
constexpr char savedprefix[] = "af-zirud: screen saved to ";

// All sixteen colours, in bands of 40 columns.
std::vector<std::uint8_t> pattern() {
  std::vector<std::uint8_t> indices(platform::vga::width * platform::vga::height);
  for (int y = 0; y < platform::vga::height; ++y)
    for (int x = 0; x < platform::vga::width; ++x)
      indices[static_cast<std::size_t>(y) * platform::vga::width + x] = static_cast<std::uint8_t>(x / 40 % 16);
  return indices;
}

int screenshot() {
  const std::vector<std::uint8_t> indices = pattern();
  std::string said;
  std::thread([&] { said = platform::win32::screenshot::save(indices.data(), platform::vga::width,
                                                             platform::vga::height, std::time(nullptr)); }).join();
  std::printf("%s\n", said.c_str());
  return said.rfind(savedprefix, 0) == 0 ? 0 : 1;
}

bool inmoveloop(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && (info.flags & GUI_INMOVESIZE) != 0;
}

int move() {
  HWND window = FindWindowW(L"af-zirud", nullptr);
  if (window == nullptr || !PostMessageW(window, WM_SYSCOMMAND, SC_MOVE, 0)) return 1;
  for (int tries = 0; tries < 50; ++tries, Sleep(20))
    if (inmoveloop(window)) return 0;
  return 3;
}

int held() {
  HWND window = FindWindowW(L"af-zirud", nullptr);
  if (window == nullptr) return 1;
  return inmoveloop(window) ? 0 : 3;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "screenshot") return screenshot();
  if (argc == 2 && std::string(argv[1]) == "move") return move();
  if (argc == 2 && std::string(argv[1]) == "held") return held();
  std::fprintf(stderr, "usage: af-zirud-probe.exe screenshot|move|held\n");
  return 2;
}
