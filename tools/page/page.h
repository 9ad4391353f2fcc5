// `page`: the show as a web page around a picture, from the page's files that
// ./web.sh builds (build-web/page) and the package installs
// (/usr/share/af-zirud/page). The page itself is made by compose.h; this
// reads the files it is made from and writes what it makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/page/compose.h"

namespace tools::page {

// Reads `path` once. A picture file goes into the page as it is: the PCX
// that make writes (version 5, run-length coded, 8 bits a pixel), or a file
// named as the show's, *.000; `picture` then holds its bytes, up to the 4 MiB
// a page reads. Anything else leaves `picture` empty, to be made into one
// from its name; a pipe that is not a picture is refused, as what it gave is
// gone. False with the reason.
bool readinput(const std::string& path, std::optional<std::vector<std::uint8_t>>& picture, std::string& why);

// Writes the page for `picture` at `output`: the folder (made if missing)
// with all its files at once, or the one HTML file that opens from disk.
// False with the reason.
bool writepage(const std::vector<std::uint8_t>& picture, const std::string& output, const Options& options,
               std::string& why);

}  // namespace tools::page
