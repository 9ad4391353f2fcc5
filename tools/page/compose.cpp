#include "tools/page/compose.h"

#include <algorithm>

#include "io/failure.h"
#include "io/png.h"
#include "platform/hosts/stage/palette.h"
#include "platform/vga.h"
#include "tools/page/sha256.h"
#include "tools/picture/render.h"

namespace tools::page {
namespace {

// A picture file's header (tools/picture/pcx.h), before the first pixel.
constexpr std::size_t pictureheader = 128;

std::string base64(const std::uint8_t* data, std::size_t size) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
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

// A file's name with a hash of its content before the extension
// ("af-zirud.js" to "af-zirud.0123456789abcdef.js"): 64 bits of its SHA-256,
// so that a changed file has a new name and a kept copy of the old one is
// never taken for it.
std::string hashedname(const std::string& name, const std::string& content) {
  static const char hex[] = "0123456789abcdef";
  const auto digest = sha256(content);
  std::string mark;
  for (int i = 0; i < 8; ++i) {
    mark += hex[digest[i] >> 4];
    mark += hex[digest[i] & 15];
  }
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "." + mark + name.substr(dot);
}

// Replaces the one occurrence of `from` in `text`; false when there is none.
bool replaceonce(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

// What index.html links, as web.sh builds it.
const std::string stylelink = "<link rel=\"stylesheet\" href=\"page.css\">";
const std::string scriptelement = "<script src=\"af-zirud.js\"></script>";
const std::string iconlink = "<link rel=\"icon\" href=\"favicon.svg\" type=\"image/svg+xml\">";
const std::string previewtags = "<meta name=\"twitter:card\" content=\"summary_large_image\">";
const std::string charset = "<meta charset=\"utf-8\">";
const std::string shapewrong = "the page's index.html is not the one web.sh builds";

// The preview's tags (og:image with its size and words; og:url), after the
// twitter card's. An address given makes them absolute, as Open Graph asks;
// the image lies beside index.html.
std::string previewmeta(const std::string& url, bool image) {
  std::string tags;
  if (image) {
    // The address's folder: its path (without a query or fragment) up to its
    // last slash, the host's root when it has no path.
    std::string folder;
    if (!url.empty()) {
      const std::string base = url.substr(0, url.find_first_of("?#"));
      const std::size_t path = base.find('/', base.find("//") + 2);
      folder = path == std::string::npos ? base + "/" : base.substr(0, base.rfind('/') + 1);
    }
    tags += "\n<meta property=\"og:image\" content=\"" + folder + previewname + "\">"
            "\n<meta property=\"og:image:type\" content=\"image/png\">"
            "\n<meta property=\"og:image:width\" content=\"" + std::to_string(platform::vga::width) + "\">"
            "\n<meta property=\"og:image:height\" content=\"" + std::to_string(platform::vga::height) + "\">"
            "\n<meta property=\"og:image:alt\" content=\"The memorial's picture, as the show paints it\">";
  }
  if (!url.empty()) tags += "\n<meta property=\"og:url\" content=\"" + url + "\">";
  return tags;
}

// The PNG of the picture as `render` draws it.
bool previewpng(const std::vector<std::uint8_t>& picture, std::string& png, std::string& why) {
  const auto screen = renderpicture(picture, why);
  if (!screen) return io::failwith(why, "the picture's preview: " + why);
  std::string reason;
  if (!io::encodepalettepng(screen->data(), platform::vga::width, platform::vga::height, platform::palette::rgb(), png,
                            reason))
    return io::failwith(why, "the picture's preview: " + reason);
  return true;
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
  why = picture.empty() ? "the picture is empty: its page would be black"
                        : "the picture is only a header: its page would be black";
  return false;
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
  why = "--url takes the page's address, http:// or https://, not " + url;
  return false;
}

bool composefolder(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   const std::string& preview, const std::string& url, std::vector<File>& folder,
                   std::string& why) {
  const std::string css = hashedname(files[1], pagefiles[1]);
  const std::string js = hashedname(files[2], pagefiles[2]);
  const std::string wasm = hashedname(files[3], pagefiles[3]);
  std::string html = pagefiles[0];
  if (!replaceonce(html, stylelink, "<link rel=\"stylesheet\" href=\"" + css + "\">") ||
      !replaceonce(html, scriptelement, "<script src=\"" + js + "\" data-wasm=\"" + wasm + "\"></script>") ||
      !replaceonce(html, previewtags, previewtags + previewmeta(url, true))) {
    why = shapewrong;
    return false;
  }
  folder = {{files[0], html},
            {css, pagefiles[1]},
            {js, pagefiles[2]},
            {wasm, pagefiles[3]},
            {files[4], pagefiles[4]},
            {picturename, std::string(picture.begin(), picture.end())},
            {previewname, preview}};
  return true;
}

bool composesingle(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                   const std::string& url, std::string& html, std::string& why) {
  const std::string& style = pagefiles[1];
  const std::string& script = pagefiles[2];
  const std::string& wasm = pagefiles[3];
  // HTML ends a raw-text element at its end tag in any letter case, and in a
  // script "<!--" starts an escaped state in which "<script" nests; the
  // built script and style have none, and base64 cannot.
  if (!inlineable(script) || !inlineable(style)) {
    why = "the page's script or style cannot be put inline";
    return false;
  }
  // Its own policy: nothing fetched from anywhere (default-src 'none'), its
  // one script and one style by their hashes (the base64 elements are data,
  // which no browser runs), its WebAssembly compiled from those bytes, its
  // icon from a data: address. A page opened from a mailbox or a disk then
  // reaches nothing.
  const std::string policy = "default-src 'none'; script-src " + hashsource(script) +
                             " 'wasm-unsafe-eval'; style-src " + hashsource(style) + "; img-src data:";
  html = pagefiles[0];
  const std::string inline_script =
      "<script id=\"afz-wasm\" type=\"application/base64\">" + base64(wasm) +
      "</script>\n<script id=\"afz-picture\" type=\"application/base64\">" + base64(picture.data(), picture.size()) +
      "</script>\n<script>" + script + "</script>";
  if (!replaceonce(html, charset,
                   charset + "\n<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">") ||
      !replaceonce(html, stylelink, "<style>" + style + "</style>") ||
      !replaceonce(html, scriptelement, inline_script) ||
      !replaceonce(html, iconlink,
                   "<link rel=\"icon\" href=\"data:image/svg+xml;base64," + base64(pagefiles[4]) +
                       "\" type=\"image/svg+xml\">") ||
      !replaceonce(html, previewtags, previewtags + previewmeta(url, false))) {
    why = shapewrong;
    return false;
  }
  return true;
}

bool composepage(const std::vector<std::string>& pagefiles, const std::vector<std::uint8_t>& picture,
                 const Options& options, std::vector<File>& page, std::string& why) {
  if (pagefiles.size() != std::size(files)) return io::failwith(why, shapewrong);
  if (!haspixels(picture, why)) return false;
  if (options.single) {
    std::string html;
    if (!composesingle(pagefiles, picture, options.url, html, why)) return false;
    page = {{singlename, html}};
    return true;
  }
  std::string preview;
  return previewpng(picture, preview, why) && composefolder(pagefiles, picture, preview, options.url, page, why);
}

}  // namespace tools::page
