// `page`: the show as a web page around a picture, from the page's files that
// ./web.sh builds (build-web/page) and the package installs
// (/usr/share/af-zirud/page). The page itself is made by compose.h; this
// reads the files it is made from and writes what it makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/page/compose.h"

namespace tools::page {

// A file that goes into the page as it is: the PCX that make writes (version
// 5, run-length coded, 8 bits a pixel), or a file named as the show's, *.000.
bool ispicturefile(const std::string& path);
// Its bytes, up to the 4 MiB a page reads; false with the reason.
bool readpicture(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why);

// Writes the page for `picture` at `output`: the folder (made if missing)
// with all its files at once, or the one HTML file that opens from disk.
// False with the reason.
bool writepage(const std::vector<std::uint8_t>& picture, const std::string& output, const Options& options,
               std::string& why);

}  // namespace tools::page
