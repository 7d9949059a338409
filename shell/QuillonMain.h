#pragma once

namespace quillon {

// Start-up of both programs: the command line, the hidden run or the main window.
int quillonMain(int argc, char** argv);

}  // namespace quillon
