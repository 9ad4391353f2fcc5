// The memorial page's making, apart from any file system: the page's own
// files (as ./web.sh builds them), a picture's bytes and the options in, the
// page's named files out. The picture tool's `page` reads and writes the
// files around it; anything else that makes pages calls the same function
// and gets the same bytes.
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
// The picture as `render` draws it, centred in the size link previews show:
// the page's preview where a link to it is shared (Open Graph's og:image),
// and its still picture where its script cannot run. The folder names it by
// its hash, as a link's preview is kept by whoever showed it.
inline const char previewname[] = "preview.png";
// The one-file page's name, for a caller that names what it writes.
inline const char singlename[] = "af-zirud.html";

struct File {
  std::string name, bytes;
};

struct Options {
  std::string url;                // where the page will be found (`page --url`), or empty
  std::string title = "af-zirud";  // the memorial's name (`page --title`)
  bool single = false;            // one HTML file that opens from disk, not a folder
};

// Where the page will be found: an http or https address, or empty when not
// given. False with the reason when it cannot be one.
bool validurl(const std::string& url, std::string& why);
// The memorial's name, said in the tab, the heading, a shared link and to a
// screen reader: UTF-8 text without control characters, not too long.
bool validtitle(const std::string& title, std::string& why);

// The page for `picture` from the page's files (in `files`' order): the
// folder page's files, index.html first, or the one-file page as one file
// named `singlename`. False with the reason when the picture paints nothing
// or the page's files do not have the shape it fills in.
bool composepage(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                 const Options& options, std::vector<File>& page, std::string& why);

// The folder page's files from the page's files, the picture and its
// preview PNG: index.html, the style, script and WebAssembly by their hash,
// the icons, the manifest, the service worker, the picture and the preview.
bool composefolder(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   const std::string& preview, const Options& options, std::vector<File>& folder, std::string& why);

// The one-file page's HTML: the style, the script, the WebAssembly, the
// favicon, the preview and the picture inline, under a
// Content-Security-Policy of its own that lets it fetch nothing.
bool composesingle(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   const std::string& preview, const Options& options, std::string& html, std::string& why);

}  // namespace tools::page
