// Text between this program's UTF-8 and the Windows API's UTF-16, and the
// system's own words for an error code in the user's language.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);

// FormatMessageW's text for a Win32 error or an HRESULT, without its closing
// full stop and line break; the code in hex when the system has no text.
std::string systemmessage(DWORD code);

}  // namespace platform::win32
