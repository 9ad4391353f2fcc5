// Text between the program and Windows: paths and messages are UTF-8 inside
// the program, Windows' own calls take and give UTF-16, and its error codes
// become words through FormatMessageW.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 as UTF-16; bytes that are no UTF-8 become U+FFFD, as text to show.
std::wstring widen(std::string_view utf8);
// The same for a name that must be exact: none for bytes that are no UTF-8.
std::optional<std::wstring> widenexactly(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// What the system says of error `code` (GetLastError's or an HRESULT), in
// UTF-8, without its line end or full stop, to follow a colon; the code in hex
// when the system has no words for it.
std::string systemmessage(DWORD code);

}  // namespace platform::win32
