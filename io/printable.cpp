/*
 * Copies the text from left to right: printable ASCII unchanged, newline, tab and return as
 * two-character escapes, a well-formed multibyte character whole, and whatever remains as a hex
 * escape. Since printablesequence answers 0 for a bad sequence and one byte is then consumed,
 * decoding is tried afresh at the very next byte.
 */
#include "io/printable.h"

#include <cstdint>

namespace io {
namespace {

void hexescape(std::string& out, std::uint8_t b) {
  constexpr char digits[] = "0123456789abcdef";
  out += "\\x";
  out += digits[b >> 4];
  out += digits[b & 0xF];
}

// Length of the well-formed UTF-8 sequence of a printable character at
// text[i] (RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0. C1 controls are not printable.
std::size_t printablesequence(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = at(i);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
  else return 0;
  // A sequence cut short by the end of the text is refused before its missing bytes are read.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (at(i + k) & 0x3Fu);
  }
  // Indexed by length: the smallest code that needs so many bytes. E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code <= 0x9F) return 0;  // C1 controls
  return length;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      // Doubled, so that a backslash in the text cannot be mistaken for the start of an escape.
      if (b == '\\') out += '\\';
      out += static_cast<char>(b);
      ++i;
    } else if (b == '\n') {
      out += "\\n", ++i;
    } else if (b == '\t') {
      out += "\\t", ++i;
    } else if (b == '\r') {
      out += "\\r", ++i;
    } else if (const std::size_t length = b >= 0x80 ? printablesequence(text, i) : 0) {
      out.append(text, i, length);
      i += length;
    } else {
      hexescape(out, b);
      ++i;
    }
  }
  return out;
}

}  // namespace io
