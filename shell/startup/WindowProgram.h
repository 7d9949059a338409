#pragma once
// The window program: the full program with its windows, in a fixed folder relative to the
// program a user runs (bin/QuillonUni -> libexec/quillon/QuillonUni-window, the same in the
// build tree and an installed one). The program a user runs links Qt Core only and answers
// the info switches and the hidden run itself; for a window it execs the window program.

#include <string>

namespace quillon {

// The window program from the folder of the program a user runs, and that folder from the
// window program's: what the window program takes as the program's folder (where the
// converters are looked for first).
inline constexpr const char* kWindowProgramFromBin = QUILLON_WINDOW_PROGRAM_FROM_BIN;
inline constexpr const char* kBinFromWindowDir = QUILLON_BIN_FROM_WINDOW_DIR;

// The window program of the program at launcherExe (an absolute path).
std::string windowProgramPathFrom(const std::string& launcherExe);

// Replaces this process by the window program of the running one, with the same arguments
// (argv[0] kept) and environment. Returns only when that failed, after an "-Error:" line
// naming the path and the reason on standard error: kExitError.
int execWindowProgram(int argc, char** argv);

}  // namespace quillon
