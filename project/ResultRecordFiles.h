#pragma once
// The files a result's viewers read, made from its in-memory match list when they are
// needed (a run itself writes none): the line records of its matches, the matches file
// and the rule position files, in their exact formats and names.

#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"
#include "project/ResultRecord.h"

namespace quillon {

// The line records of the result: its text read again from rec.textFile (the name
// alone for a result found by its name) and marked with its matches. Empty without
// matches, or when the text cannot be read.
std::vector<TString> resultLineRecords(const TFoundFileRec& rec);

// Writes the matches file and the position file of every rule with matches into tempDir
// (names as the run would give them, for window windowNumber). False when the result has
// no match list or a file cannot be written.
bool writeResultRecordFiles(const TFoundFileRec& rec, const std::vector<TWordObj>& rules,
                            const std::string& tempDir, int windowNumber);

}  // namespace quillon
