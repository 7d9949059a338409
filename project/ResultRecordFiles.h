#pragma once
// The files of a result, made from its in-memory match list when they are needed (a run
// itself writes none): the matches file and the rule position files, in their exact
// formats and names. The line records themselves come from resultLineRecords().

#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"
#include "project/ResultRecord.h"

namespace quillon {

// Writes the matches file and the position file of every rule with matches into tempDir
// (names as the run would give them, for window windowNumber). False when the result has
// no match list or a file cannot be written.
bool writeResultRecordFiles(const TFoundFileRec& rec, const std::vector<TWordObj>& rules,
                            const std::string& tempDir, int windowNumber);

}  // namespace quillon
