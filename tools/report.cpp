/*
 * Reporting goes through say, which writes raw bytes without checking the result. fail also raises
 * a flag that failed reads back, so the tool can tell that a failure has already been told; note
 * leaves that flag alone. The input check prints nothing and hands its reason back through why.
 */
#include "tools/report.h"

#include <sys/stat.h>

#include <cstdio>

#include "io/failure.h"
#include "io/printable.h"

namespace tools {
namespace {
bool told = false;
}  // namespace

int fail(const std::string& what, const std::string& why) {
  say(stderr, "af-zirud-picture: " + io::printable(what) + ": " + io::printable(why) + "\n");
  told = true;
  return 2;
}

int failusage(const std::string& command, const std::string& wants) {
  const std::string what = !wants.empty()             ? "wants " + wants
                           : command.starts_with("-") ? "no such option"
                                                      : "no such command";
  return fail(command, what + "; af-zirud-picture --help tells more");
}

void note(const std::string& what, const std::string& note) {
  if (!note.empty()) say(stderr, "af-zirud-picture: " + io::printable(what) + ": note: " + io::printable(note) + "\n");
}

bool failed() { return told; }

void say(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

bool isinputfile(const std::string& path, std::string& why) {
  if (path == "-") return io::failwith(why, "standard input is not read: name a file (./- for one called -)");
  struct stat info {};
  // A path that stat cannot reach still passes, so true does not promise that the file exists or
  // can be opened.
  if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return io::failwith(why, "a socket, not a file");
  return true;
}

std::string outputname(const std::string& path) { return path == "-" ? "standard output" : path; }

}  // namespace tools
