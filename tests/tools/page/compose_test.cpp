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

const std::string indexhtml =
    "<head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"favicon.svg\" type=\"image/svg+xml\">"
    "<meta name=\"twitter:card\" content=\"summary_large_image\"><link rel=\"stylesheet\" href=\"page.css\"></head>\n"
    "<body><script src=\"af-zirud.js\"></script></body>\n";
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
    ASSERT_TRUE(tools::page::composesingle({indexhtml, "body{color:red}", "var afz=1;", wasm, favicon}, picture, "",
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
  ASSERT_TRUE(tools::page::composesingle({indexhtml, style, script, "\0asm", favicon}, {1, 2, 3}, "", html, why)) << why;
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

// The folder page names its script, style and WebAssembly by their content,
// tells the script the WebAssembly's name, and points its preview at the
// picture's PNG: beside it, or at the address given.
TEST(FolderPage, NamesFilesByTheirContentAndPointsThePreviewAtThePicture) {
  const std::vector<std::uint8_t> picture(200, 7);
  const auto compose = [&](const std::string& script, const std::string& url) {
    std::vector<tools::page::File> folder;
    std::string why;
    EXPECT_TRUE(tools::page::composefolder({indexhtml, "a{}", script, std::string("\0asm", 4), favicon}, picture, "PNG", url, folder,
                                           why))
        << why;
    return folder;
  };
  const auto folder = compose("var afz=1;", "");
  ASSERT_EQ(folder.size(), 7u);
  const std::string& html = folder[0].bytes;
  EXPECT_EQ(folder[0].name, "index.html");
  const std::string js = attribute(html, "<script src=", "src"), wasm = attribute(html, "<script src=", "data-wasm");
  const std::string css = attribute(html, "rel=\"stylesheet\"", "href");
  EXPECT_EQ(js, "af-zirud." + hex(tools::page::sha256("var afz=1;")).substr(0, 16) + ".js");
  EXPECT_EQ(wasm, "af-zirud." + hex(tools::page::sha256(std::string("\0asm", 4))).substr(0, 16) + ".wasm");
  EXPECT_EQ(css, "page." + hex(tools::page::sha256("a{}")).substr(0, 16) + ".css");
  std::vector<std::string> names;
  for (const auto& file : folder) names.push_back(file.name);
  EXPECT_EQ(names, (std::vector<std::string>{"index.html", css, js, wasm, "favicon.svg", "af-zirud.000", "preview.png"}));
  EXPECT_EQ(folder[5].bytes, std::string(picture.begin(), picture.end()));
  EXPECT_EQ(folder[6].bytes, "PNG");
  EXPECT_EQ(attribute(html, "property=\"og:image\"", "content"), "preview.png");
  EXPECT_EQ(attribute(html, "og:image:width", "content"), "640");
  EXPECT_EQ(attribute(html, "og:image:height", "content"), "480");
  EXPECT_NE(attribute(html, "og:image:alt", "content"), "<none>");
  EXPECT_EQ(html.find("og:url"), std::string::npos);
  // Another build of the script is another name.
  EXPECT_NE(attribute(compose("var afz=2;", "")[0].bytes, "<script src=", "src"), js);

  struct Case {
    const char *url, *image;
  } cases[] = {
      {"https://example.org/memorial/", "https://example.org/memorial/preview.png"},
      {"https://example.org/memorial/index.html", "https://example.org/memorial/preview.png"},
      {"http://example.org", "http://example.org/preview.png"},
      {"https://example.org/a?b=c/d", "https://example.org/preview.png"},
  };
  for (const auto& c : cases) {
    const std::string page = compose("var afz=1;", c.url)[0].bytes;
    EXPECT_EQ(attribute(page, "property=\"og:image\"", "content"), c.image) << c.url;
    EXPECT_EQ(attribute(page, "property=\"og:url\"", "content"), c.url);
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
    EXPECT_FALSE(tools::page::composesingle(files, {}, "", html, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
