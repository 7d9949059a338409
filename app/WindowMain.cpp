#include <sys/prctl.h>

#include "engine/BuildNames.h"
#include "project/ProcessTemp.h"
#include "shell/QuillonMain.h"
#include "shell/startup/WindowProgram.h"

int main(int argc, char** argv) {
  // Process lists, top and killall name the program the user ran, not this file.
  ::prctl(PR_SET_NAME, quillon::kProgramName, 0, 0, 0);
  // The converters are looked for beside the program the user ran, not in this folder.
  quillon::setProgramDirFromOwn(quillon::kBinFromWindowDir);
  return quillon::quillonMain(argc, argv);
}
