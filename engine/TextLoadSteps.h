#pragma once
// The steps of loading a found file's text, shared by loadText and the scanners' reader:
// the look at the open file that may refuse it, the wide build's decoding of its bytes,
// and the loader's own read of what the scanners' reader leaves to it.

#include <string>
#include <string_view>

#include "engine/FileIo.h"
#include "engine/TextFile.h"

namespace quillon::textload {

// Files from this size on are read in blocks (the wide build decodes a UTF-8 one block
// by block); smaller ones in one buffer.
inline constexpr long long kStreamFrom = 8ll << 20;

// genMaxFileSize in MiB as a byte count; -1 without a limit.
long long sizeLimitBytes(int genMaxFileSize);

// The refusals of an open file before a byte is read: over the size limit (8-bit build,
// TooLarge) or more than the run's memory bound (Failed with the reason; no reason when
// stopped while waiting). True when it may be read; then out.memoryHold holds its share.
bool admit(const fileio::InputFile& file, int genMaxFileSize, const LoadLimits& limits,
           LoadedText& out);

// loadText's read of an open, admitted file into out (text, status, checksum).
void loadOpened(fileio::InputFile& file, int genMaxFileSize, const BlockProgress& progress,
                const LoadLimits& limits, LoadedText& out);

// The wide build's reading of a file's bytes: the mark decides; without one, UTF-8 beyond
// ASCII is UTF-8 and anything else the code page. Lines end in CR LF.
std::u16string decodeFileText(std::string_view bytes);

// The text of a rule on the file's name: the name without its folder.
TString nameText(const std::string& path);

}  // namespace quillon::textload
