// `page`: the show as a web page around a picture, from the page's files that
// ./web.sh builds (build-web/page) and the package installs
// (/usr/share/af-zirud/page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::page {

// The page's files, as web.sh writes them; the folder page names page.css,
// af-zirud.js and af-zirud.wasm by a hash of their content.
inline const char* const files[] = {"index.html", "page.css", "af-zirud.js", "af-zirud.wasm", "favicon.svg"};
// The name the page fetches its picture by.
inline const char picturename[] = "af-zirud.000";
// The picture as `render` draws it, the page's preview where a link to it is
// shared (Open Graph's og:image).
inline const char previewname[] = "preview.png";

// A file that goes into the page as it is: the PCX that make writes (version
// 5, run-length coded, 8 bits a pixel), or a file named as the show's, *.000.
bool ispicturefile(const std::string& path);
// Its bytes, up to the 4 MiB a page reads; false with the reason.
bool readpicture(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why);

// Where the page will be found (`page --url`): an http or https address, or
// empty when not given. False with the reason when it cannot be one.
bool validurl(const std::string& url, std::string& why);

struct File {
  std::string name, bytes;
};

// The folder page's files (index.html first) from the page's files (in
// `files`' order), the picture and its preview PNG. False with the reason
// when the files do not have the shape it fills in.
bool composefolder(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   const std::string& preview, const std::string& url, std::vector<File>& folder, std::string& why);

// Writes the folder `outdir` (made if missing): the page's files, `picture`
// as af-zirud.000 and its preview, all at once. False with the reason.
bool writefolder(const std::vector<std::uint8_t>& picture, const std::string& outdir, const std::string& url,
                 std::string& why);

// The one-file page's HTML: the style, the script, the WebAssembly, the
// favicon and the picture inline, under a Content-Security-Policy of its own
// that lets it fetch nothing. False with the reason when the files do not
// have the shape it fills in.
bool composesingle(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   const std::string& url, std::string& html, std::string& why);

// Writes that one HTML file `output`, which opens from disk. False with the
// reason.
bool writesingle(const std::vector<std::uint8_t>& picture, const std::string& output, const std::string& url,
                 std::string& why);

}  // namespace tools::page
