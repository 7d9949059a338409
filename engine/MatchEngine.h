#pragma once
// Runs the word rules of a job over the text of one file.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"

namespace quillon {

class RegexObj;

struct FilePassContext {
  const std::vector<TWordObj>* words = nullptr;
  const RunSettings* settings = nullptr;
  JobStamps stamps;
  int fileNumber = 0;         // the results count when the file was taken
  std::string filePath;       // the queue entry's path, for the system variables
  const std::atomic<bool>* active = nullptr;  // cleared: end the pass early
  RegexObj* regex = nullptr;  // the job's object, modifiers already set
};

struct FilePassResult {
  int64_t matchTotal = 0;  // accepted matches of rules without NoMatchRequired
  bool stopRunRequested = false;
  std::vector<MatchEntry> matches;
};

// Groups, requirements, starters and stoppers, rule position files; appends to the
// run-wide extracted words and lines.
FilePassResult runFilePass(const FilePassContext& ctx, TStringView text, TString& extractedWords,
                           TString& extractedLines);

// tempDir + "sf" + window + "_" + file (6 digits) + rule number (5 digits) + ".tmp".
std::string rulePositionFileName(const std::string& tempDir, int windowNumber, int fileNumber,
                                 int ruleIndex);

}  // namespace quillon
