// Writes the text-mode art fixtures into a folder, one line a fixture on
// standard output: NAME ROW PEERLENGTH CELLHEIGHT BITS PEEROPTIONS. With --hostile, the hostile ones
// instead, each with NAME.expected beside it (the lines `make` must write on
// standard error), one line a fixture: NAME MADE (1 or 0).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "tests/ansi/fixtures.h"

namespace {
bool write(const std::string& path, const ansifixtures::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::perror(path.c_str());
  return static_cast<bool>(out);
}

int hostile(const std::string& folder) {
  for (const auto& h : ansifixtures::hostile()) {
    std::string expected;
    for (const auto& line : h.lines) expected += "af-zirud-picture: " + h.name + ": " + line + "\n";
    if (!write(folder + "/" + h.name, h.bytes) ||
        !write(folder + "/" + h.name + ".expected", ansifixtures::Bytes(expected.begin(), expected.end())))
      return 1;
    std::cout << h.name << " " << h.made << "\n";
  }
  return std::cout.flush() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--hostile") return hostile(argv[2]);
  if (argc != 2) {
    std::cerr << "usage: makefixtures [--hostile] FOLDER\n";
    return 2;
  }
  auto fixtures = ansifixtures::all();
  fixtures.push_back({"truncated.xb", ansifixtures::truncatedxbin(), 0, 0, 16, 8, ""});
  for (const auto& f : fixtures) {
    if (!write(std::string(argv[1]) + "/" + f.name, f.bytes)) return 1;
    std::cout << f.name << " " << f.row << " " << f.peerlength << " " << f.cellheight << " " << f.bits << " "
              << f.peeroptions << "\n";
  }
  return std::cout.flush() ? 0 : 1;
}
