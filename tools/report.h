// How the picture tool says that something failed: one line on standard
// error, every name in it made safe for a terminal.
#pragma once

#include <cstdio>
#include <string>

namespace tools {

// "af-zirud-picture: WHAT: WHY" on standard error; returns the status 2.
int fail(const std::string& what, const std::string& why);
// A command line that asks for nothing the tool does, told in one line that
// points to --help: `wants` is what `command` takes, or empty for a command
// the tool does not have. Returns the status 2.
int failusage(const std::string& command, const std::string& wants);
// "af-zirud-picture: WHAT: note: NOTE" on standard error, for something a
// command did that its user may not expect; nothing for an empty note.
void note(const std::string& what, const std::string& note);
// Whether fail has said anything yet: a command that has told of its own
// failure, standard output's included, is not told of again at the close.
bool failed();
// `text` written to `stream` as it is (the usage, a note); through the C
// streams, whose errors the tool checks when it closes them.
void say(std::FILE* stream, const std::string& text);

// Whether `path` names an input the tool reads: false, with the reason, for
// "-" (standard input, which no command reads: each reads its input as a
// file) and for a socket, which cannot be opened as one.
bool isinputfile(const std::string& path, std::string& why);

// The name an output goes by in messages ("-" is standard output).
std::string outputname(const std::string& path);

}  // namespace tools
