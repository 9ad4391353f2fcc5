// Where the tool's own data is (the web page's files, the maker's): beside
// the installed program, found from the program itself so that an unpacked
// or moved install works; and, for the program run where it was built, in
// its source tree, where ./web.sh puts them.
#pragma once

#include <filesystem>
#include <string>

namespace tools {

struct DataPlace {
  const char* frombindir;  // the data's folder from the program's own
  const char* buildtree;   // the source tree's copy ("" for none)
  const char* builtin;     // the build folder whose program looks there
};

// The first of `place`'s folders that holds `firstfile`; false with a reason
// that names `what` ("the web page's") and every folder looked in.
bool finddata(const DataPlace& place, const char* firstfile, const char* what, std::filesystem::path& folder,
              std::string& why);

}  // namespace tools
