#include "tools/report.h"

#include <iostream>

#include "io/printable.h"

namespace tools {
namespace {
bool told = false;
}  // namespace

int fail(const std::string& what, const std::string& why) {
  std::cerr << "af-zirud-picture: " << io::printable(what) << ": " << io::printable(why) << "\n";
  told = true;
  return 2;
}

bool failed() { return told; }

std::string outputname(const std::string& path) { return path == "-" ? "standard output" : path; }

}  // namespace tools
