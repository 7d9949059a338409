#pragma once
// Line records of a file's matches, their colours and escape scheme, the matches file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"
#include "engine/StopFlag.h"

namespace quillon {

inline constexpr int kBackgroundColour = 16777215;
// Colour (0x00BBGGRR) by rule index modulo 8.
inline constexpr int kMarkColours[8] = {16711680, 8388736,  255,      8421376,
                                        8388608,  11425318, 16711935, 32768};

// One pass over the text whatever its length.
TString escapeRunText(TStringView text);
void appendEscapedRunText(TString& out, TStringView text);
TString unescapeRunText(TStringView text);

// The line records of one file, in ascending line order: "line;" then per run of equal
// marks "colour,16777215;escaped text;". Entries are taken by strictly increasing
// position (the first added wins on equal positions); a match running past its line's end
// takes the following lines into its record. Lines break at CR LF, and also at a lone CR
// or a lone LF, so files with Unix line ends keep their line numbers.
// May throw std::bad_alloc (a record is as long as its line); the two calls below do not.
std::vector<TString> buildLineRecords(TStringView text, const std::vector<MatchEntry>& matches);
// The number of records buildLineRecords would give, without making them (memory for the
// order of the entries only). -1 when stopped or out of memory.
int64_t countLineRecords(TStringView text, const std::vector<MatchEntry>& matches,
                         StopFlag stop = nullptr);

// tempDir (with its trailing "/") + "matches" + window + "_" + file (6 digits) + ".tmp".
std::string matchesFileName(const std::string& tempDir, int windowNumber, int fileNumber);
// Saves the records as the matches file, written record by record (a record of a long line
// is written piece by piece, so no second copy of the text is held), or deletes it when
// there are none. Returns the number of records (also when the file cannot be written),
// or -1 when stopped or out of memory (no file is left then).
int writeMatchesFile(const std::string& tempDir, int windowNumber, int fileNumber, TStringView text,
                     const std::vector<MatchEntry>& matches, StopFlag stop = nullptr);

}  // namespace quillon
