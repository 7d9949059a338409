/*
 * Enters quillonMain directly, setting neither process name nor program folder beforehand.
 */
#include "shell/QuillonMain.h"

int main(int argc, char** argv) { return quillon::quillonMain(argc, argv); }
