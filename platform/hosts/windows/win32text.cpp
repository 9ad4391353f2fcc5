/*
 * Converts strings between UTF-8 and UTF-16 and turns system error codes into UTF-8 text. Each
 * conversion calls the system twice, first to measure and then to fill a string of that size; the
 * flags given to convert() decide whether malformed input is replaced or refused.
 */
#include "platform/hosts/windows/win32text.h"

#include <cstdio>

namespace platform::win32 {
namespace {
std::optional<std::wstring> convert(std::string_view utf8, DWORD flags) {
  // MultiByteToWideChar fails on a length of zero, which would make an empty string look
  // malformed.
  if (utf8.empty()) return std::wstring{};
  const int size = static_cast<int>(utf8.size());
  // The length is passed, so no terminator is counted: the two bytes C3 A9 give n = 1.
  const int n = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, wide.data(), n);
  return wide;
}
}  // namespace

std::wstring widen(std::string_view utf8) { return convert(utf8, 0).value_or(std::wstring{}); }

std::optional<std::wstring> widenexactly(std::string_view utf8) { return convert(utf8, MB_ERR_INVALID_CHARS); }

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// The A form would give the text in the ANSI code page, which is not UTF-8
// on most systems outside English.
std::string systemmessage(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a new buffer's address in `text`, hence the cast and
  // the LocalFree. IGNORE_INSERTS leaves marks such as %1 alone, as no arguments are passed.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = text ? text : L"";
  LocalFree(text);
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
    message.pop_back();
  if (message.empty()) {
    char hex[16];
    // Eight digits at least: code 5 gives "error 0x00000005".
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return std::string("error ") + hex;
  }
  return narrow(message);
}

}  // namespace platform::win32
