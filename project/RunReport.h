#pragma once
// The texts a run writes into its report: the header of a single start, the rule block,
// the totals at the end. Each item is one report entry; an entry may hold "\r\n".

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/QText.h"

#include "engine/JobModel.h"

namespace quillon {

struct RunCounters {
  int64_t filesScanned = 0;      // "FileScanned" notifications
  int64_t filesFound = 0;        // "FileFound": files that matched the patterns
  int64_t filesWithMatches = 0;  // result rows
  int64_t totalMatches = 0;
  int64_t filesUnreadable = 0;
  std::vector<std::string> unreadableFolders;  // folders the walk could not list, UTF-8
};

// The system's default date-time form: short date, a blank, long time.
QString dateTimeText(double dt);
// Sizes as the lists and the report show them.
QString fileSizeText(int64_t bytes);

QString operationTypeLine(int mode);
QString startedLine(double startTime);
// "Searching Properties", "File Sources" and one block per source.
QStringList sourceBlocks(int mode, const std::vector<TSrcFileSelRec>& sources);
// "\r\nSearch and Replace Informations", one block per rule and, when a rule uses regular
// expressions, the modifier block.
QStringList ruleBlocks(int mode, const std::vector<TWordObj>& words, const RunSettings& settings);
// The totals and the completion lines.
QStringList totalsLines(const RunCounters& c, double startTime, double endTime);

// The report's entries as the lines of its file and of the window's report page: each
// entry cut at its "\r\n" (an empty entry is an empty line). Lossless: a byte the code
// page did not know stays that byte.
std::vector<TString> reportFileLines(const QStringList& entries);
// The same lines joined, each followed by "\r\n".
QString reportPageText(const QStringList& entries);

inline const char* const kCancelledLine = "Operation cancelled by the user.";
inline const char* const kEmptySearchTextError =
    " this operation Can not start. Because \"Search Text\" is empty.";
inline const char* const kNoTempFolderError = "Can not create the temporary folder.";
// Said before a run for each source whose file or folder does not exist; the run goes on.
QString missingSourceMessage(const std::string& utf8Path);

inline const char* const kEmptyWordListError =
    "This operation Can not start. Because word list is empty.";
inline const char* const kNoSourceError =
    "This operation Can not start. Because no file or folder is chosen to search in.";

}  // namespace quillon
