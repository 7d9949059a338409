#pragma once
// Helpers of the project tests: temporary folders, file bytes, texts of both builds.

#include <QString>
#include <QTemporaryDir>
#include <string>

#include "engine/QText.h"

namespace quillon::test {

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// ASCII or UTF-8 text as the build's text (8-bit build: the UTF-8 bytes).
TString tx(const char* utf8);

// UTF-16 code units of ASCII/UTF-8 text, little or big endian, without a mark.
std::string utf16Bytes(const std::string& utf8, bool bigEndian);

// Lines joined with CR LF after each, as the 8-bit build writes them.
std::string crlfJoin(std::initializer_list<std::string> lines);

}  // namespace quillon::test
