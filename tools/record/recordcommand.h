// The picture tool's `record` command: arguments, output format, exit status.
#pragma once

#include <string>
#include <vector>

namespace tools {

// Its lines in the tool's usage text.
extern const char recordusage[];
extern const char recordhelp[];

// `record [--loop] [--seconds S] [--key S] PICTURE OUTPUT`, given the
// arguments after the command's name; the exit status: 0 when written, 2 on
// bad arguments, a picture that cannot be read or an output that failed.
int recordcommand(std::vector<std::string> args);

}  // namespace tools
