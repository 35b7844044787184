// The command line: --help and --version print their answer and end the
// program before any window opens or any file is touched; every other
// argument is ignored, as the program always did.
#pragma once

#include <optional>

namespace qe {

// Answers --help or --version on standard output and returns the exit code;
// returns nothing when the program should start as usual. Needs no display.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// Started where there is no display to open the window on (over ssh, from a
// text console): says so in one line on standard error and returns the exit
// code 1, instead of the toolkit's abort. Returns nothing when a display is
// there or another window system was chosen (-platform, QT_QPA_PLATFORM).
std::optional<int> RefuseWithoutDisplay(int argc, char** argv);

}  // namespace qe
