// `page`: the show as a web page around a picture, from the page's files that
// ./web.sh builds (build-web/page) and the package installs
// (/usr/share/af-zirud/page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::page {

// The folder's files beside the picture, as web.sh writes them.
inline const char* const files[] = {"index.html", "page.css", "af-zirud.js", "af-zirud.wasm"};
// The name the page fetches its picture by.
inline const char picturename[] = "af-zirud.000";

// A file that goes into the page as it is: the PCX that make writes (version
// 5, run-length coded, 8 bits a pixel), or a file named as the show's, *.000.
bool ispicturefile(const std::string& path);
// Its bytes, up to the 4 MiB a page reads; false with the reason.
bool readpicture(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why);

// Writes the folder `outdir` (made if missing): the page's files and
// `picture` as af-zirud.000. False with the reason.
bool writefolder(const std::vector<std::uint8_t>& picture, const std::string& outdir, std::string& why);

// Writes one HTML file `output` that holds the script, the style, the
// WebAssembly and `picture`, and so opens from disk. False with the reason.
bool writesingle(const std::vector<std::uint8_t>& picture, const std::string& output, std::string& why);

// The one-file page's HTML, made from the folder page's files (index.html,
// page.css, af-zirud.js, af-zirud.wasm, in that order) and the picture.
// False with the reason when the files do not have the shape it fills in.
bool composesingle(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   std::string& html, std::string& why);

}  // namespace tools::page
