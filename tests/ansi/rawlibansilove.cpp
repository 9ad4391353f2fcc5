// Hands a whole art file to libansilove as it stands, in a heap buffer of
// exactly its size, with no cut and no checks: what `make` did before it
// read each format's structure itself. Under valgrind it shows which files
// make libansilove read past its buffer.
//   rawlibansilove FILE   (the format from its extension)
#include <iostream>
#include <vector>

#include "tools/read/ansiart.h"
#include "tools/read/ansilove.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rawlibansilove FILE\n";
    return 2;
  }
  const auto format = tools::ansiart::formatofpath(argv[1]);
  std::vector<std::uint8_t> art, png;
  std::string why;
  if (!format) why = "no art format by that extension";
  if (!format || !tools::ansiart::readfile(argv[1], art, why)) {
    std::cerr << "rawlibansilove: " << argv[1] << ": " << why << "\n";
    return 2;
  }
  const std::vector<std::uint8_t> exact(art.begin(), art.end());  // the buffer ends where the file does
  if (!tools::ansiart::runlibansilove(*format, exact, {}, png, why)) {
    std::cerr << "rawlibansilove: " << why << "\n";
    return 1;
  }
  return 0;
}
