#pragma once
// Small text helpers shared across the engine and the layers above it.

#include <string>

#include "engine/QText.h"

namespace quillon {

// Every occurrence of from, leftmost first and without overlap, becomes to. An empty
// from changes nothing.
void replaceAll(TString& s, TStringView from, TStringView to);

// A folder name with one trailing "/"; an empty name stays empty.
std::string withTrailingSlash(std::string dir);

}  // namespace quillon
