/*
 * Turns bytes and words into text that can stand in a page or a file name. The functions share no
 * state; the hashed name is built on the short digest, which takes its bytes from SHA-256. The two
 * escapers go through their input once, byte by byte, so what they add is not escaped again.
 */
#include "tools/page/text.h"

#include "tools/page/sha256.h"

namespace tools::page {

std::string base64(const std::uint8_t* data, std::size_t size) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    // Missing bytes of the last group count as zero, and '=' takes the place of digits that hold
    // none of the input: the single byte 0xFF gives "/w==".
    const std::uint32_t a = data[i], b = i + 1 < size ? data[i + 1] : 0, c = i + 2 < size ? data[i + 2] : 0;
    const std::uint32_t group = a << 16 | b << 8 | c;
    text += digits[group >> 18 & 63];
    text += digits[group >> 12 & 63];
    text += i + 1 < size ? digits[group >> 6 & 63] : '=';
    text += i + 2 < size ? digits[group & 63] : '=';
  }
  return text;
}

std::string base64(const std::string& bytes) {
  return base64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string shortdigest(const std::string& content) {
  static const char hex[] = "0123456789abcdef";
  const auto digest = sha256(content);
  std::string mark;
  for (int i = 0; i < 8; ++i) {
    mark += hex[digest[i] >> 4];
    mark += hex[digest[i] & 15];
  }
  return mark;
}

std::string hashedname(const std::string& name, const std::string& content) {
  const std::size_t dot = name.rfind('.');
  // The name must contain a dot: without one, dot is npos and the second substr throws. Only the
  // last dot counts, so "a.b.js" gets its hash before ".js".
  return name.substr(0, dot) + "." + shortdigest(content) + name.substr(dot);
}

bool replaceonce(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // Searching again from at + 1 finds overlapping matches too: "aa" in "aaa" counts as two, and
  // the text is left unchanged.
  if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

std::string escapehtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string quotejson(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character; unsigned, it is copied as it is.
    const auto byte = static_cast<unsigned char>(c);
    // "<" too, so that the text cannot end a script element it stands in.
    if (c == '"' || c == '\\' || c == '<' || byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace tools::page
