#pragma once
// Line records of a file's matches, their colours and escape scheme, the matches file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"

namespace quillon {

inline constexpr int kBackgroundColour = 16777215;
// Colour (0x00BBGGRR) by rule index modulo 8.
inline constexpr int kMarkColours[8] = {16711680, 8388736,  255,      8421376,
                                        8388608,  11425318, 16711935, 32768};

TString escapeRunText(TStringView text);
TString unescapeRunText(TStringView text);

// The line records of one file, in ascending line order: "line;" then per run of equal
// marks "colour,16777215;escaped text;". Entries are taken by strictly increasing
// position (the first added wins on equal positions); a match running past its line's end
// takes the following lines into its record. Lines break at CR LF, and also at a lone CR
// or a lone LF, so files with Unix line ends keep their line numbers.
std::vector<TString> buildLineRecords(TStringView text, const std::vector<MatchEntry>& matches);
// How many records buildLineRecords gives, without making them.
int countLineRecords(TStringView text, const std::vector<MatchEntry>& matches);

// tempDir (with its trailing "/") + "matches" + window + "_" + file (6 digits) + ".tmp".
std::string matchesFileName(const std::string& tempDir, int windowNumber, int fileNumber);
// Saves the records as the matches file, or deletes it when there are none. Returns
// the number of records.
int writeMatchesFile(const std::string& tempDir, int windowNumber, int fileNumber, TStringView text,
                     const std::vector<MatchEntry>& matches);

}  // namespace quillon
