#pragma once

namespace quillon {

// The program a user runs (Qt Core only): the info switches and the hidden run answer
// here, everything else is handed to the window program (execWindowProgram).
int launcherMain(int argc, char** argv);

}  // namespace quillon
