#include "project/ProcessTemp.h"
#include "shell/QuillonMain.h"
#include "shell/startup/WindowProgram.h"

int main(int argc, char** argv) {
  // The converters are looked for beside the program the user ran, not in this folder.
  quillon::setProgramDirFromOwn(quillon::kBinFromWindowDir);
  return quillon::quillonMain(argc, argv);
}
