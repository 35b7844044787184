// The command line: --help and --version print their answer and end the
// program before any window opens or any file is touched; every other
// argument is ignored, as the program always did.
#pragma once

#include <optional>

namespace qe {

// Answers --help or --version on standard output and returns the exit code;
// returns nothing when the program should start as usual. Needs no display.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace qe
