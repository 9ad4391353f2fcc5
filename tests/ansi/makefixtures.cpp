// Writes the text-mode art fixtures into a folder, one line a fixture on
// standard output: NAME ROW PEERLENGTH.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tests/ansi/fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: makefixtures FOLDER\n";
    return 2;
  }
  auto fixtures = ansifixtures::all();
  fixtures.push_back({"truncated.xb", ansifixtures::truncatedxbin(), 0});
  for (const auto& f : fixtures) {
    std::ofstream out(std::string(argv[1]) + "/" + f.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    out.close();
    if (!out) {
      std::perror(f.name.c_str());
      return 1;
    }
    std::cout << f.name << " " << f.row << " " << f.peerlength << "\n";
  }
  return std::cout.flush() ? 0 : 1;
}
