#pragma once
// The simple upper-case mapping used by case-insensitive comparison. It never changes the
// length of a text, so positions found in the upper-cased copy are positions in the text.
//
// Wide build: every UTF-16 unit through ICU's simple mapping (u_toupper); a surrogate pair
// is mapped as one code point (the mapping never leaves or enters the BMP, so the pair
// stays a pair); lone surrogates, and so undecodable bytes, stay as they are.
// 8-bit build: in a UTF-8 code page every character whose upper case has the same
// length in bytes (ill-formed bytes stay); in a single-byte code page every byte whose
// upper case is again one byte of that code page; in other multi-byte code pages the
// ASCII letters, skipping the second byte of a double-byte character.

#include <cstddef>

#include "engine/QText.h"

namespace quillon {

void upperCaseRange(TChar* text, size_t length);
// The upper case of source[0, length) into target (which may not overlap it), as
// upperCaseRange would make it of a copy.
void upperCaseCopy(const TChar* source, TChar* target, size_t length);
void upperCaseInPlace(TString& text);
// The upper case of ASCII bytes into target: what the simple mapping makes of their
// units in either build (the letters a to z; every other ASCII byte stays).
void upperCaseAsciiCopy(const char* source, char* target, size_t length);
TString upperCase(TStringView text);

}  // namespace quillon
