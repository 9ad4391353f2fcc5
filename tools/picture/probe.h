// What a file handed over as a picture holds when it is an image or text-mode
// art instead, told by the marks those formats open (or, for art, end) with:
// the show would paint such a file's bytes as noise, and `make` is what turns
// it into a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The most bytes from the start that the marks take.
constexpr std::size_t probebytes = 32;
// A SAUCE record, the 128 bytes that end much text-mode art.
constexpr std::size_t saucesize = 128;

// The format whose mark `head` (the file's first bytes, up to probebytes of
// them) opens with, as "a JPEG image" or "text-mode art (XBin)"; empty for
// none of them, as for every picture file.
std::string otherformat(const std::uint8_t* head, std::size_t size);
// The same for `tail`, the file's last saucesize bytes: "text-mode art (a
// SAUCE record)" or empty.
std::string otherformatatend(const std::uint8_t* tail, std::size_t size);
// Both, for a whole file held in memory.
std::string otherformat(const std::vector<std::uint8_t>& file);

// What a command that wants a picture says of such a file.
std::string notapicture(const std::string& format);

}  // namespace tools
