#include "shell/startup/LauncherMain.h"

#include "shell/startup/HiddenRun.h"
#include "shell/startup/WindowProgram.h"

namespace quillon {

int launcherMain(int argc, char** argv) {
  // The same order as the window program's own start: it takes over everything else.
  if (const auto status = runInfoSwitch(argc, argv)) return *status;
  if (isHiddenRun(argc, argv)) return runHidden(argc, argv);
  return execWindowProgram(argc, argv);
}

}  // namespace quillon
