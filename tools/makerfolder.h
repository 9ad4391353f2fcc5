// `maker OUTDIR`: the picture maker (docs/maker.md) written as a folder for a
// web site, from the files ./web.sh builds (build-web/maker) and the package
// installs (/usr/share/af-zirud/maker).
#pragma once

#include <string>

namespace tools {

// The maker's files, as web.sh writes them: its page, style, scripts and
// WebAssembly, the licences of the libraries in it, and the memorial page's
// files it puts pictures in (that page's index.html as page.html).
inline const char* const makerfiles[] = {
    "index.html",     "maker.css",     "maker.js",     "worker.js",  "making.js",
    "making.wasm",    "page.html",     "page.css",     "af-zirud.js", "af-zirud.wasm",
    "favicon.svg",    "licence-libansilove.txt",      "licence-libgd.txt", "licence-libpng.txt",
    "licence-zlib.txt"};

// Writes the maker's files into `outdir` (made if missing), all at once;
// false with the reason.
bool writemaker(const std::string& outdir, std::string& why);

}  // namespace tools
