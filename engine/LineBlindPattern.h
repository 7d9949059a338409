#pragma once
// Whether a regular expression is blind to line ends: it can neither match a CR or an LF
// nor look at one (no ".", anchors, negated or white-space classes, escapes of control
// characters, options, verbs, look-arounds, back references or comments). Such a pattern
// finds the same matches in a text and in the same text with a CR put before every LF, so
// the byte pass may run it over an ASCII file's bytes. A conservative check: what it
// refuses may well be blind too.

#include "engine/QText.h"

namespace quillon {

bool isLineBlindPattern(TStringView pattern);

}  // namespace quillon
