/*
 * Hands the process's arguments to launcherMain and exits with its result.
 */
#include "shell/startup/LauncherMain.h"

int main(int argc, char** argv) { return quillon::launcherMain(argc, argv); }
