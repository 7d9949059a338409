// The matches file of one processed file: its line records as a text list.
#include <unistd.h>

#include "engine/Formats.h"
#include "engine/MatchRecords.h"
#include "engine/TextFile.h"

namespace quillon {

std::string matchesFileName(const std::string& tempDir, int windowNumber, int fileNumber) {
  // Like the rule position files: a folder given without its trailing "/" still gets one.
  const std::string dir = tempDir.empty() || tempDir.back() == '/' ? tempDir : tempDir + "/";
  return dir + "matches" + std::to_string(windowNumber) + "_" +
         formatByCode(fileNumber, "NNNNNN") + ".tmp";
}

int writeMatchesFile(const std::string& tempDir, int windowNumber, int fileNumber, TStringView text,
                     const std::vector<MatchEntry>& matches) {
  std::vector<TString> records = buildLineRecords(text, matches);
  std::string path = matchesFileName(tempDir, windowNumber, fileNumber);
  if (records.empty()) {
    ::unlink(path.c_str());  // a file from an earlier run of this number must not show
  } else {
    saveTextList(path, records);
  }
  return static_cast<int>(records.size());
}

}  // namespace quillon
