// The page's text: bytes as base64, names that carry their content's hash,
// and words escaped for HTML and JSON.
#pragma once

#include <cstdint>
#include <string>

namespace tools::page {

std::string base64(const std::uint8_t* data, std::size_t size);
std::string base64(const std::string& bytes);

// A file's name with a hash of its content before the extension
// ("af-zirud.js" to "af-zirud.0123456789abcdef.js"): 64 bits of its SHA-256,
// so that a changed file has a new name and a kept copy of the old one is
// never taken for it.
std::string hashedname(const std::string& name, const std::string& content);
// The first 16 hex digits of a SHA-256.
std::string shortdigest(const std::string& content);

// Replaces the one occurrence of `from` in `text`; false when there is none
// or more than one.
bool replaceonce(std::string& text, const std::string& from, const std::string& to);

// Text as it goes into an element or a quoted attribute.
std::string escapehtml(const std::string& text);
// Text as it goes into a JSON string (or a JavaScript one), quotes included.
std::string quotejson(const std::string& text);

}  // namespace tools::page
