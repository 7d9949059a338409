#pragma once
// Scans one found file: has a document converted to text when needed (the converter runs
// here, on the scanner's thread, killed when the run is paused or stopped), loads the
// text, runs the word rules over it and returns what it found. Each scanner has its own
// regular-expression object; the job it reads does not change while a run lasts.

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "engine/AsciiBytePass.h"
#include "engine/JobModel.h"
#include "engine/PreparedRules.h"
#include "engine/QText.h"
#include "engine/ScanTextReader.h"
#include "workers/ScannedFile.h"

namespace quillon {

template <typename Char>
class BasicRegexObj;
using RegexObj = BasicRegexObj<TChar>;
class RunToken;

struct ScanSetup {
  const std::vector<TWordObj>* words = nullptr;
  int mode = kModeMultiSearch;
  const RunSettings* settings = nullptr;  // tempDir: where text copies of documents go
  int windowNumber = 0;
  double runStartTime = 0;
  int conversionLimitMs = 0;                  // 0: the converter's own limit
  std::atomic<int>* copyCounter = nullptr;    // numbers the text copies of a run
  // False: nobody reads the extracted words and lines of this run, so none are kept.
  bool keepExtractedTexts = true;
};

class FileScanner {
 public:
  explicit FileScanner(const ScanSetup& setup);
  ~FileScanner();
  FileScanner(const FileScanner&) = delete;
  FileScanner& operator=(const FileScanner&) = delete;

  // nullopt when the token halted the work: the file is to be scanned again (pause) or
  // dropped (stop); nothing of it is left behind, and item is given back as it came.
  // Otherwise the result has taken item over.
  std::optional<ScannedFile> scan(WorkItem&& item, const RunToken& token);
  std::optional<ScannedFile> scan(const WorkItem& item, const RunToken& token) {
    return scan(WorkItem(item), token);
  }

 private:
  ScanSetup setup_;
  std::unique_ptr<RegexObj> regex_;
  PreparedRules prepared_;  // the rules made ready at the first file, for the whole run
  AsciiBytePass bytePass_;  // wide build: an ASCII file's pass without decoding it
  ScanTextReader reader_;  // its room is reused from file to file
  TString unusedWords_, unusedLines_;  // the pass's texts when none are kept
  std::vector<MatchEntry> matchesRoom_;  // the pass's match list, its room kept for the next file
};

}  // namespace quillon
