#pragma once
// What each of the two programs is called: its program name (the executable, the version
// line, the application name), its product name (titles, task bars, the about box), its
// desktop entry and the extension and kind of its project files. Everything that names
// the build asks here; the install files take the same names from cmake/Quillon.cmake.

#include "engine/QText.h"

namespace quillon {

inline constexpr const char* kProgramName = kWideBuild ? "QuillonUni" : "QuillonAnsi";
inline constexpr const char* kProductName = kWideBuild ? "Unicode Quillon Lite" : "Quillon Lite";
inline constexpr const char* kProjectExtension = kWideBuild ? ".uqvf" : ".qvf";
// The file dialogs' name of the project files.
inline constexpr const char* kProjectFileKind =
    kWideBuild ? "Unicode Quillon Files" : "Quillon Data Files";
// The desktop entry (without ".desktop") is this prefix, a dot and the program name.
inline constexpr const char* kDesktopPrefix = "com.brevanta";

}  // namespace quillon
