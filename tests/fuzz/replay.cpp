// A fuzz target's corpus replayed without libFuzzer, in any build: each file
// named, and each file in each folder named, once through the target. A
// finding shows as the target's abort or a sanitizer's report, with the
// file's name said first.
//   replay FILE-OR-FOLDER...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
bool replay(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    std::perror(file.c_str());
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    std::cerr << "replay: cannot read " << file << "\n";
    return false;
  }
  std::cerr << "replay: " << file.filename().string() << " (" << bytes.size() << " bytes)\n";
  // A zero-length buffer is handed over as libFuzzer hands it: a pointer
  // that is never read.
  static const std::uint8_t none = 0;
  LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: replay FILE-OR-FOLDER...\n";
    return 2;
  }
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(argv[i], error)) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.emplace_back(argv[i]);
    }
    if (error) {
      std::cerr << "replay: " << argv[i] << ": " << error.message() << "\n";
      return 1;
    }
    for (const auto& file : files) {
      if (!replay(file)) return 1;
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::cerr << "replay: no input in what was named\n";
    return 1;
  }
  std::cout << replayed << " inputs replayed\n";
  return 0;
}
