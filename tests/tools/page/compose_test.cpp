// The page made from the page's files: the one-file page and the folder
// page, and the address it is told.
#include "tools/page/compose.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "show/dedication.h"
#include "tests/tools/page/hex.h"
#include "tools/page/sha256.h"

namespace {

using testhex::hex;

// index.html's shape as web.sh builds it, at its smallest: every place the
// page's making fills in.
const std::string indexhtml =
    "<head><meta charset=\"utf-8\"><title>af-zirud</title>"
    "<link rel=\"icon\" href=\"favicon.svg\" type=\"image/svg+xml\">\n"
    "<link rel=\"preload\" href=\"af-zirud.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>\n"
    "<link rel=\"preload\" href=\"af-zirud.000\" as=\"fetch\" crossorigin>\n"
    "<meta property=\"og:title\" content=\"af-zirud\">"
    "<meta name=\"twitter:card\" content=\"summary_large_image\"><link rel=\"stylesheet\" href=\"page.css\">\n"
    "<script src=\"af-zirud.js\" defer></script>\n</head>\n"
    "<body><h1 class=\"unseen\">af-zirud</h1><img src=\"preview.png\" alt=\"\">"
    "<canvas aria-label=\"af-zirud\"></canvas></body>\n";
const std::string favicon = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";

std::string encodebase64(const std::string& bytes) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    text += digits[group >> 18 & 63];
    text += digits[group >> 12 & 63];
    text += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? digits[group & 63] : '=';
  }
  return text;
}

// The value of the attribute `attribute` of the first tag holding `marker`.
std::string attribute(const std::string& html, const std::string& marker, const std::string& attribute) {
  const std::size_t at = html.find(marker);
  if (at == std::string::npos) return "<none>";
  const std::size_t tagstart = html.rfind('<', at), tagend = html.find('>', at);
  const std::string tag = html.substr(tagstart, tagend - tagstart);
  const std::size_t value = tag.find(" " + attribute + "=\"");
  if (value == std::string::npos) return "<none>";
  const std::size_t start = value + attribute.size() + 3;
  return tag.substr(start, tag.find('"', start) - start);
}

std::string decodebase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned group = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    group = group << 6 | static_cast<unsigned>(digits.find(c));
    if ((bits += 6) >= 8) bytes += static_cast<char>(group >> (bits -= 8) & 0xFF);
  }
  return bytes;
}

// The text between `<script id="ID" ...>` and its `</script>`.
std::string element(const std::string& html, const std::string& id) {
  const std::size_t open = html.find("id=\"" + id + "\"");
  if (open == std::string::npos) return "<none>";
  const std::size_t start = html.find('>', open) + 1;
  return html.substr(start, html.find("</script>", start) - start);
}

TEST(OneFilePage, HoldsTheStyleTheScriptTheWasmAndThePictureInline) {
  // Every length modulo 3, so each base64 ending is met.
  for (const std::size_t size : {0u, 1u, 2u, 3u, 640u, 641u}) {
    std::vector<std::uint8_t> picture(size);
    for (std::size_t i = 0; i < size; ++i) picture[i] = static_cast<std::uint8_t>(i * 37 + 200);
    const std::string wasm("\0asm\x01\0\0\0\xff", 9);
    std::string html, why;
    ASSERT_TRUE(tools::page::composesingle({indexhtml, "body{color:red}", "var afz=1;", wasm, favicon}, picture, "PNG", {},
                                           html, why))
        << why;
    EXPECT_NE(html.find("<style>body{color:red}</style>"), std::string::npos) << html;
    EXPECT_NE(html.find("<script>var afz=1;</script>"), std::string::npos) << html;
    EXPECT_EQ(html.find("href=\"page.css\""), std::string::npos);
    EXPECT_EQ(html.find("src=\"af-zirud.js\""), std::string::npos);
    EXPECT_EQ(decodebase64(element(html, "afz-wasm")), wasm);
    EXPECT_EQ(decodebase64(element(html, "afz-picture")), std::string(picture.begin(), picture.end())) << size;
    // The data comes before the script that reads it.
    EXPECT_LT(html.find("afz-picture"), html.find("<script>var afz"));
    EXPECT_EQ(attribute(html, "rel=\"icon\"", "href"), "data:image/svg+xml;base64," + encodebase64(favicon));
  }
}

// The one-file page allows itself its own script and style (by hash), its
// WebAssembly and its icon, and nothing from anywhere.
TEST(OneFilePage, CarriesAPolicyThatFetchesNothing) {
  const std::string style = "body{color:red}", script = "var afz=1;";
  std::string html, why;
  ASSERT_TRUE(tools::page::composesingle({indexhtml, style, script, "\0asm", favicon}, {1, 2, 3}, "PNG", {}, html, why)) << why;
  const auto hashof = [](const std::string& text) {
    const auto digest = tools::page::sha256(text);
    return "'sha256-" + encodebase64(std::string(digest.begin(), digest.end())) + "'";
  };
  EXPECT_EQ(attribute(html, "http-equiv=\"Content-Security-Policy\"", "content"),
            "default-src 'none'; script-src " + hashof(script) + " 'wasm-unsafe-eval'; style-src " + hashof(style) +
                "; img-src data:");
  // Before anything it governs.
  EXPECT_LT(html.find("Content-Security-Policy"), html.find("<style>"));
  EXPECT_EQ(html.find("og:image"), std::string::npos) << "no image file beside one file";
}

// The folder page names its script, style, WebAssembly and preview by their
// content, tells the script the WebAssembly's name and its service worker's,
// and points its preview at the preview's PNG: beside it, or at the folder of
// the address given.
TEST(FolderPage, NamesFilesByTheirContentAndPointsThePreviewAtThePicture) {
  const std::vector<std::uint8_t> picture(200, 7);
  const auto compose = [&](const std::string& script, const std::string& url) {
    std::vector<tools::page::File> folder;
    std::string why;
    tools::page::Options options;
    options.url = url;
    EXPECT_TRUE(tools::page::composefolder({indexhtml, "a{}", script, std::string("\0asm", 4), favicon}, picture, "PNG",
                                           options, folder, why))
        << why;
    return folder;
  };
  const auto folder = compose("var afz=1;", "");
  const std::string& html = folder[0].bytes;
  EXPECT_EQ(folder[0].name, "index.html");
  const std::string js = attribute(html, "<script src=", "src"), wasm = attribute(html, "<script src=", "data-wasm");
  const std::string css = attribute(html, "rel=\"stylesheet\"", "href");
  const std::string preview = "preview." + hex(tools::page::sha256("PNG")).substr(0, 16) + ".png";
  EXPECT_EQ(js, "af-zirud." + hex(tools::page::sha256("var afz=1;")).substr(0, 16) + ".js");
  EXPECT_EQ(wasm, "af-zirud." + hex(tools::page::sha256(std::string("\0asm", 4))).substr(0, 16) + ".wasm");
  EXPECT_EQ(css, "page." + hex(tools::page::sha256("a{}")).substr(0, 16) + ".css");
  EXPECT_EQ(attribute(html, "rel=\"preload\"", "href"), wasm);
  EXPECT_EQ(attribute(html, "<script src=", "data-offline"), "offline.js");
  std::vector<std::string> names;
  for (const auto& file : folder) names.push_back(file.name);
  EXPECT_EQ(names, (std::vector<std::string>{"index.html", css, js, wasm, "favicon.svg", "apple-touch-icon.png",
                                             "icon-192.png", "icon-512.png", "manifest.webmanifest", "offline.js",
                                             "af-zirud.000", preview}));
  EXPECT_EQ(folder[10].bytes, std::string(picture.begin(), picture.end()));
  EXPECT_EQ(folder[11].bytes, "PNG");
  EXPECT_EQ(attribute(html, "<img src=", "src"), preview);
  EXPECT_EQ(attribute(html, "rel=\"apple-touch-icon\"", "href"), "apple-touch-icon.png");
  EXPECT_EQ(attribute(html, "rel=\"manifest\"", "href"), "manifest.webmanifest");
  // The service worker keeps this build's files (index.html as the folder's
  // own address), each by its content's digest, and no other's.
  const std::string& worker = folder[9].bytes;
  for (const std::string& kept : {css, js, wasm, std::string("af-zirud.000"), std::string("./")})
    EXPECT_NE(worker.find("\"" + kept + "\""), std::string::npos) << kept;
  const std::string picturedigest = hex(tools::page::sha256(std::string(picture.begin(), picture.end()))).substr(0, 16);
  EXPECT_NE(worker.find("\"af-zirud.000\": \"" + picturedigest + "\""), std::string::npos);
  EXPECT_NE(compose("var afz=2;", "")[9].bytes, worker) << "another build is another worker";
  EXPECT_EQ(attribute(html, "property=\"og:image\"", "content"), preview);
  EXPECT_EQ(attribute(html, "og:image:width", "content"), "1200");
  EXPECT_EQ(attribute(html, "og:image:height", "content"), "630");
  EXPECT_NE(attribute(html, "og:image:alt", "content"), "<none>");
  EXPECT_EQ(attribute(html, "twitter:image:alt", "content"), attribute(html, "og:image:alt", "content"));
  EXPECT_EQ(html.find("og:url"), std::string::npos);
  EXPECT_EQ(html.find("canonical"), std::string::npos);
  // Another build of the script is another name.
  EXPECT_NE(attribute(compose("var afz=2;", "")[0].bytes, "<script src=", "src"), js);

  // An address that names no page file is the folder's, with or without its
  // slash.
  struct Case {
    const char *url, *folder, *page;
  } cases[] = {
      {"https://example.org/memorial/", "https://example.org/memorial/", "https://example.org/memorial/"},
      {"https://example.org/memorial", "https://example.org/memorial/", "https://example.org/memorial/"},
      {"https://example.org/memorial/index.html", "https://example.org/memorial/",
       "https://example.org/memorial/index.html"},
      {"http://example.org", "http://example.org/", "http://example.org/"},
      {"https://example.org/a?b=c/d", "https://example.org/a/", "https://example.org/a?b=c/d"},
  };
  for (const auto& c : cases) {
    const std::string page = compose("var afz=1;", c.url)[0].bytes;
    EXPECT_EQ(attribute(page, "property=\"og:image\"", "content"), c.folder + preview) << c.url;
    EXPECT_EQ(attribute(page, "property=\"og:url\"", "content"), c.page) << c.url;
    EXPECT_EQ(attribute(page, "rel=\"canonical\"", "href"), c.page) << c.url;
  }
}

// The memorial's name stands in the tab, the heading, the link's title and
// the canvas's label, escaped; the default is the show's own name.
TEST(PageTitle, NamesTheMemorialEverywhereEscaped) {
  struct Case {
    const char *title, *shown;
  } cases[] = {
      {"af-zirud", "af-zirud"},
      {"Amber Falcon, 1970-2024", "Amber Falcon, 1970-2024"},
      {"<b>Tom & \"Jerry\"</b>", "&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;"},
      {"K\xC3\xA4the's", "K\xC3\xA4the&#39;s"},
  };
  for (const auto& c : cases) {
    tools::page::Options options;
    options.title = c.title;
    std::vector<tools::page::File> folder;
    std::string html, why;
    ASSERT_TRUE(tools::page::composefolder({indexhtml, "", "", "", favicon}, {}, "PNG", options, folder, why)) << why;
    ASSERT_TRUE(tools::page::composesingle({indexhtml, "", "", "", favicon}, {}, "PNG", options, html, why)) << why;
    for (const std::string& page : {folder[0].bytes, html}) {
      EXPECT_NE(page.find("<title>" + std::string(c.shown) + "</title>"), std::string::npos) << page;
      EXPECT_NE(page.find("<h1 class=\"unseen\">" + std::string(c.shown) + "</h1>"), std::string::npos) << page;
      EXPECT_NE(page.find("og:title\" content=\"" + std::string(c.shown) + "\""), std::string::npos) << page;
      EXPECT_NE(page.find("aria-label=\"" + std::string(c.shown) + "\""), std::string::npos) << page;
    }
    EXPECT_NE(folder[8].bytes.find("\"name\": \""), std::string::npos);
  }
  // The manifest's name is JSON.
  tools::page::Options quoted;
  quoted.title = "a \"b\" \\ c";
  std::vector<tools::page::File> folder;
  std::string why;
  ASSERT_TRUE(tools::page::composefolder({indexhtml, "", "", "", favicon}, {}, "PNG", quoted, folder, why)) << why;
  EXPECT_NE(folder[8].bytes.find("\"name\": \"a \\u0022b\\u0022 \\u005c c\""), std::string::npos) << folder[8].bytes;

  const struct {
    std::string title;
    bool valid;
  } titles[] = {
      {"af-zirud", true},
      {"K\xC3\xA4the", true},
      {std::string(200, 'a'), true},
      {"", false},
      {std::string(201, 'a'), false},
      {"a\nb", false},
      {std::string("a\0b", 3), false},
      {"a\x7F", false},
      {"\xC3", false},        // a letter cut short
      {"\xC0\xAF", false},    // an overlong slash
      {"\xFF", false},
  };
  for (const auto& t : titles) {
    std::string reason;
    EXPECT_EQ(tools::page::validtitle(t.title, reason), t.valid) << t.title;
  }
}

TEST(PageAddress, OnlyAWebAddressThatGoesIntoAnAttributeAsItIs) {
  struct Case {
    const char* url;
    bool valid;
  } cases[] = {
      {"https://example.org/memorial/", true},
      {"http://localhost:8000/", true},
      {"https://example.org/a?b=c", true},
      {"ftp://example.org/", false},
      {"javascript:alert(1)", false},
      {"https:///memorial/", false},
      {"https://", false},
      {"https://example.org/\"><script>", false},
      {"https://example.org/a&b", false},
      {"https://example.org/a b", false},
      {"https://example.org/\xC3\xA9", false},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(tools::page::validurl(c.url, why), c.valid) << c.url;
    EXPECT_EQ(why.empty(), c.valid) << c.url;
  }
}

// web/index.html says the show's dedication from the first paint, as its
// description, its preview's, and text: the same words as the show's.
TEST(PageText, TheDedicationInTheHtmlIsTheShows) {
  std::ifstream in(std::string(AFZ_SOURCE_DIR) + "/web/index.html");
  std::stringstream text;
  text << in.rdbuf();
  const std::string html = text.str();
  // HTML collapses runs of spaces; the show scrolls them.
  std::string words;
  for (const char* c = dedication; *c != '\0'; ++c)
    if (*c != ' ' || words.empty() || words.back() != ' ') words += *c;
  EXPECT_EQ(attribute(html, "name=\"description\"", "content"), words);
  EXPECT_EQ(attribute(html, "property=\"og:description\"", "content"), words);
  EXPECT_NE(html.find("<p id=\"dedication\">" + words + "</p>"), std::string::npos);
}

TEST(OneFilePage, RefusesFilesItCannotPutInline) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
  } cases[] = {
      {"a script that would end its element", {indexhtml, "", "x = '</script>';", ""}},
      {"a style that would end its element", {indexhtml, "</style>", "", ""}},
      // HTML's end tags in any letter case, and a script's escaped state.
      {"a script's end tag in capitals", {indexhtml, "", "x = '</SCRIPT>';", ""}},
      {"a style's end tag in mixed case", {indexhtml, "a{}</StYlE >", "", ""}},
      {"a script that opens a comment", {indexhtml, "", "x = '<!--';", ""}},
      {"an index.html without the style's link", {"<meta charset=\"utf-8\"><script src=\"af-zirud.js\"></script>", "", "", ""}},
      {"an index.html without the script", {"<meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"page.css\">", "", "", ""}},
  };
  for (const auto& c : cases) {
    std::string html, why;
    std::vector<std::string> files = c.files;
    files.push_back(favicon);
    EXPECT_FALSE(tools::page::composesingle(files, {}, "", {}, html, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace

namespace {

std::string sourcefile(const std::string& name) {
  std::ifstream in(std::string(AFZ_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// web/index.html, page.css and favicon.svg as web.sh copies them: every
// place the page's making fills in is there, once, for the folder and for the
// one file, and nothing of the template's plain names is left where a
// hashed or inline one belongs.
TEST(PageTemplate, TheBuiltPageHasEveryPlaceTheMakingFills) {
  const std::vector<std::string> files = {sourcefile("web/index.html"), sourcefile("web/page.css"), "var afz=1;",
                                          std::string("\0asm", 4), sourcefile("web/favicon.svg")};
  tools::page::Options options;
  options.title = "Amber";
  std::vector<tools::page::File> folder;
  std::string single, why;
  ASSERT_TRUE(tools::page::composefolder(files, {1, 2, 3}, "PNG", options, folder, why)) << why;
  ASSERT_TRUE(tools::page::composesingle(files, {1, 2, 3}, "PNG", options, single, why)) << why;
  const std::string& html = folder[0].bytes;
  for (const char* plain : {"\"page.css\"", "\"af-zirud.js\"", "\"af-zirud.wasm\"", "\"preview.png\"", ">af-zirud<",
                            "\"af-zirud\""}) {
    EXPECT_EQ(html.find(plain), std::string::npos) << plain;
    EXPECT_EQ(single.find(plain), std::string::npos) << plain;
  }
  EXPECT_EQ(single.find("rel=\"preload\""), std::string::npos);
  EXPECT_EQ(single.find("manifest"), std::string::npos);
  EXPECT_EQ(single.find("data-offline"), std::string::npos);
  // The one file's script comes after the elements it reads.
  EXPECT_GT(single.find("<script>var afz=1;"), single.find("id=\"status\""));
}

}  // namespace
