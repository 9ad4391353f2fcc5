#include "tools/page/compose.h"

#include <algorithm>
#include <utility>

#include "io/failure.h"
#include "tools/page/offline.h"
#include "tools/page/previews.h"
#include "tools/page/sha256.h"
#include "tools/page/text.h"
#include "tools/picture/render.h"

namespace tools::page {
namespace {

// A picture file's header (tools/picture/pcx.h), before the first pixel.
constexpr std::size_t pictureheader = 128;
// A title is a name, said in a tab and a heading: this many bytes at most.
constexpr std::size_t longesttitle = 200;

// What index.html holds, as web.sh builds it.
const std::string stylelink = "<link rel=\"stylesheet\" href=\"page.css\">";
const std::string scriptelement = "<script src=\"af-zirud.js\" defer></script>";
const std::string iconlink = "<link rel=\"icon\" href=\"favicon.svg\" type=\"image/svg+xml\">";
const std::string wasmpreload = "<link rel=\"preload\" href=\"af-zirud.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>";
const std::string picturepreload = "<link rel=\"preload\" href=\"af-zirud.000\" as=\"fetch\" crossorigin>";
const std::string previewtags = "<meta name=\"twitter:card\" content=\"summary_large_image\">";
const std::string stillimage = "<img src=\"preview.png\"";
const std::string charset = "<meta charset=\"utf-8\">";
const std::string bodyend = "</body>";
const std::string shapewrong = "the page's index.html is not the one web.sh builds";
const std::string previewwords = "The memorial's picture, as the show paints it";

// The four places the memorial's name stands, as web.sh builds them with the
// default name.
bool puttitle(std::string& html, const std::string& title) {
  const std::string name = escapehtml(title);
  return replaceonce(html, "<title>af-zirud</title>", "<title>" + name + "</title>") &&
         replaceonce(html, "<meta property=\"og:title\" content=\"af-zirud\">",
                     "<meta property=\"og:title\" content=\"" + name + "\">") &&
         replaceonce(html, "<h1 class=\"unseen\">af-zirud</h1>", "<h1 class=\"unseen\">" + name + "</h1>") &&
         replaceonce(html, "aria-label=\"af-zirud\"", "aria-label=\"" + name + "\"");
}

// The address of the folder the page is in, from the address given: its path
// (without a query or fragment) up to its last slash when it names the page
// file (*.html, *.htm), the host's root when it has no path, and the address
// itself as a folder otherwise (https://example.org/memorial is the folder
// memorial/).
std::string folderof(const std::string& url) {
  const std::string base = url.substr(0, url.find_first_of("?#"));
  const std::size_t path = base.find('/', base.find("//") + 2);
  if (path == std::string::npos) return base + "/";
  const std::string last = base.substr(base.rfind('/') + 1);
  if (last.empty() || last.ends_with(".html") || last.ends_with(".htm")) return base.substr(0, base.rfind('/') + 1);
  return base + "/";
}

// The preview's tags (og:image with its size and words; og:url and the
// canonical link), after the twitter card's. An address given makes them
// absolute, as Open Graph asks; the image lies beside index.html.
std::string previewmeta(const std::string& url, const std::string& image) {
  std::string tags;
  const std::string folder = url.empty() ? "" : folderof(url);
  if (!image.empty()) {
    tags += "\n<meta property=\"og:image\" content=\"" + folder + image + "\">"
            "\n<meta property=\"og:image:type\" content=\"image/png\">"
            "\n<meta property=\"og:image:width\" content=\"" + std::to_string(previewwidth) + "\">"
            "\n<meta property=\"og:image:height\" content=\"" + std::to_string(previewheight) + "\">"
            "\n<meta property=\"og:image:alt\" content=\"" + previewwords + "\">"
            "\n<meta name=\"twitter:image:alt\" content=\"" + previewwords + "\">";
  }
  if (!url.empty()) {
    // A folder's address without its slash would resolve the page's own
    // names one level up.
    const std::string page = url.find_first_of("?#") == std::string::npos && folderof(url) == url + "/" ? url + "/" : url;
    tags += "\n<meta property=\"og:url\" content=\"" + page + "\">\n<link rel=\"canonical\" href=\"" + page + "\">";
  }
  return tags;
}

// A Content-Security-Policy source for an inline element's text.
std::string hashsource(const std::string& text) {
  const auto digest = sha256(text);
  return "'sha256-" + base64(digest.data(), digest.size()) + "'";
}

// True when `text` holds none of "</script", "</style" and "<!--", in any
// letter case.
bool inlineable(const std::string& text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* closer : {"</script", "</style", "<!--"})
    if (lower.find(closer) != std::string::npos) return false;
  return true;
}

// A picture that ends at (or before) its header paints nothing: its page
// would be black.
bool haspixels(const std::vector<std::uint8_t>& picture, std::string& why) {
  if (picture.size() > pictureheader) return true;
  return io::failwith(why, picture.empty() ? "the picture is empty: its page would be black"
                                           : "the picture is only a header: its page would be black");
}

// The link preview of the picture as `render` draws it.
bool previewpng(const std::vector<std::uint8_t>& picture, std::string& png, std::string& why) {
  const auto screen = renderpicture(picture, why);
  if (!screen) return io::failwith(why, "the picture's preview: " + why);
  std::string reason;
  if (!linkpreview(*screen, png, reason)) return io::failwith(why, "the picture's preview: " + reason);
  return true;
}

}  // namespace

bool validurl(const std::string& url, std::string& why) {
  if (url.empty()) return true;
  const bool web = url.starts_with("https://") || url.starts_with("http://");
  const std::size_t hoststart = url.find("//") + 2;
  // Taken into an attribute as it is: nothing that would need escaping there
  // or that a URL does not hold as it is.
  const bool plain = url.find_first_of("\"'<>&\\ \t\r\n") == std::string::npos &&
                     std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7F; });
  if (web && plain && hoststart < url.size() && url[hoststart] != '/') return true;
  return io::failwith(why, "--url takes the page's address, http:// or https://, not " + url);
}

bool validtitle(const std::string& title, std::string& why) {
  // Control characters have no place in a name, and UTF-8 is what the page
  // says it is in.
  bool plain = !title.empty() && title.size() <= longesttitle;
  for (std::size_t i = 0; plain && i < title.size();) {
    const auto byte = static_cast<unsigned char>(title[i]);
    const int length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
    plain = length > 0 && i + length <= title.size() && byte >= 0x20 && byte != 0x7F && (length != 2 || byte >= 0xC2);
    for (int k = 1; plain && k < length; ++k) plain = (static_cast<unsigned char>(title[i + k]) & 0xC0) == 0x80;
    i += length > 0 ? length : 1;
  }
  if (plain) return true;
  return io::failwith(why, "--title takes the memorial's name: 1 to " + std::to_string(longesttitle) +
                               " bytes of UTF-8 text without control characters");
}

bool composefolder(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   const std::string& preview, const Options& options, std::vector<File>& folder, std::string& why) {
  const std::string css = hashedname(files[1], pagefiles[1]);
  const std::string js = hashedname(files[2], pagefiles[2]);
  const std::string wasm = hashedname(files[3], pagefiles[3]);
  const std::string image = hashedname(previewname, preview);
  std::string icon, appicon, splashicon;
  if (!touchicon(iconsize, icon, why) || !touchicon(appiconsize, appicon, why) ||
      !touchicon(splashiconsize, splashicon, why))
    return false;
  std::string html = pagefiles[0];
  if (!replaceonce(html, stylelink, "<link rel=\"stylesheet\" href=\"" + css + "\">") ||
      !replaceonce(html, scriptelement,
                   "<script src=\"" + js + "\" data-wasm=\"" + wasm + "\" data-offline=\"" + workername +
                       "\" defer></script>") ||
      !replaceonce(html, iconlink,
                   iconlink + "\n<link rel=\"apple-touch-icon\" href=\"" + touchiconname +
                       "\">\n<link rel=\"manifest\" href=\"" + manifestname + "\">") ||
      !replaceonce(html, wasmpreload,
                   "<link rel=\"preload\" href=\"" + wasm + "\" as=\"fetch\" type=\"application/wasm\" crossorigin>") ||
      !replaceonce(html, stillimage, "<img src=\"" + image + "\"") ||
      !replaceonce(html, previewtags, previewtags + previewmeta(options.url, image)) || !puttitle(html, options.title))
    return io::failwith(why, shapewrong);
  const std::string bytes(picture.begin(), picture.end());
  const std::string look = manifest(options.title);
  const std::string version = shortdigest(html + look + icon + appicon + splashicon + pagefiles[1] + pagefiles[2] + pagefiles[3] +
                                          pagefiles[4] + bytes);
  std::vector<File> made = {{files[0], html},
            {css, pagefiles[1]},
            {js, pagefiles[2]},
            {wasm, pagefiles[3]},
            {files[4], pagefiles[4]},
            {touchiconname, icon},
            {appiconname, appicon},
            {splashiconname, splashicon},
            {manifestname, look}};
  // The worker keeps every file but the preview, which only a shared link
  // and a browser without the script show.
  std::vector<Kept> kept;
  for (const File& file : made) kept.push_back({file.name, shortdigest(file.bytes)});
  kept.push_back({picturename, shortdigest(bytes)});
  made.push_back({workername, serviceworker(kept, version)});
  made.push_back({picturename, bytes});
  made.push_back({image, preview});
  folder = std::move(made);
  return true;
}

bool composesingle(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   const std::string& preview, const Options& options, std::string& html, std::string& why) {
  const std::string& style = pagefiles[1];
  const std::string& script = pagefiles[2];
  const std::string& wasm = pagefiles[3];
  // HTML ends a raw-text element at its end tag in any letter case, and in a
  // script "<!--" starts an escaped state in which "<script" nests; the
  // built script and style have none, and base64 cannot.
  if (!inlineable(script) || !inlineable(style))
    return io::failwith(why, "the page's script or style cannot be put inline");
  // Its own policy: nothing fetched from anywhere (default-src 'none'), its
  // one script and one style by their hashes (the base64 elements are data,
  // which no browser runs), its WebAssembly compiled from those bytes, its
  // icon and still picture from data: addresses. A page opened from a
  // mailbox or a disk then reaches nothing.
  const std::string policy = "default-src 'none'; script-src " + hashsource(script) +
                             " 'wasm-unsafe-eval'; style-src " + hashsource(style) + "; img-src data:";
  html = pagefiles[0];
  // The script reads the page's elements as it runs: it goes after them.
  const std::string inline_script =
      "<script id=\"afz-wasm\" type=\"application/base64\">" + base64(wasm) +
      "</script>\n<script id=\"afz-picture\" type=\"application/base64\">" + base64(picture.data(), picture.size()) +
      "</script>\n<script>" + script + "</script>\n" + bodyend;
  if (!replaceonce(html, charset,
                   charset + "\n<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">") ||
      !replaceonce(html, stylelink, "<style>" + style + "</style>") || !replaceonce(html, scriptelement + "\n", "") ||
      !replaceonce(html, wasmpreload + "\n", "") || !replaceonce(html, picturepreload + "\n", "") ||
      !replaceonce(html, bodyend, inline_script) ||
      !replaceonce(html, iconlink,
                   "<link rel=\"icon\" href=\"data:image/svg+xml;base64," + base64(pagefiles[4]) +
                       "\" type=\"image/svg+xml\">") ||
      !replaceonce(html, stillimage, "<img src=\"data:image/png;base64," + base64(preview) + "\"") ||
      !replaceonce(html, previewtags, previewtags + previewmeta(options.url, "")) || !puttitle(html, options.title))
    return io::failwith(why, shapewrong);
  return true;
}

bool composepage(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                 const Options& options, std::vector<File>& page, std::string& why) {
  if (pagefiles.size() != std::size(files)) return io::failwith(why, shapewrong);
  if (!validurl(options.url, why) || !validtitle(options.title, why) || !haspixels(picture, why)) return false;
  std::string preview;
  if (!previewpng(picture, preview, why)) return false;
  if (!options.single) return composefolder(pagefiles, picture, preview, options, page, why);
  std::string html;
  if (!composesingle(pagefiles, picture, preview, options, html, why)) return false;
  page = {{singlename, html}};
  return true;
}

}  // namespace tools::page
