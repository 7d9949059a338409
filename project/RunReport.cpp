/*
 * Builds the texts of a run's report as lists of entries and keeps no state between calls. Job
 * texts come in through q, are set into fixed phrases, and leave as blocks whose inner lines are
 * parted by "\r\n". At the end reportFileLines cuts the entries into single lines for the file,
 * while reportPageText joins them into one text. Both use the same line end, so the file and the
 * page show the same lines.
 */
#include "project/RunReport.h"

#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "project/QtTextConvert.h"

namespace quillon {

namespace {

// Goes by way of UTF-8, because QString::fromStdString reads its input as UTF-8.
QString q(const TString& t) { return QString::fromStdString(toUtf8(t)); }
QString yn(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

// The directory part of a path: up to and including the last "/".
QString directoryOf(const QString& path) {
  // "/a/b/c.txt" has its last "/" at index 4, so left(5) gives "/a/b/". A bare file name has no
  // "/" and gives an empty text.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash + 1);
}

QString dateOptionText(const TSrcFileSelRec& s) {
  // Only option 7 looks at the two dates of the record. Option 0 and unknown values end in the
  // default and read as no date limit.
  switch (s.SourceOption) {
    case 1:
      return QStringLiteral("Within an hour");
    case 2:
      return QStringLiteral("Today");
    case 3:
      return QStringLiteral("Yesterday");
    case 4:
      return QStringLiteral("This week");
    case 5:
      return QStringLiteral("This month");
    case 6:
      return QStringLiteral("This Year");
    case 7:
      return dateTimeText(s.ModifiedFrom) + QStringLiteral("..") + dateTimeText(s.ModifiedTo);
    default:
      return QStringLiteral("Any Time");
  }
}

}  // namespace

QString dateTimeText(double dt) {
  return QString::fromStdString(shortDateText(dt) + " " + longTimeText(dt));
}

QString fileSizeText(int64_t bytes) {
  constexpr double kKb = 1024.0;
  // The unit changes exactly at each power of 1024, and only plain bytes are shown without
  // decimals: 1023 gives "1023 Bytes", 1536 gives "1.50 KB" and 1048576 gives "1.00 MB".
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" Bytes");
  if (bytes < 1024 * 1024) return QString::number(bytes / kKb, 'f', 2) + QStringLiteral(" KB");
  if (bytes < int64_t(1024) * 1024 * 1024) {
    return QString::number(bytes / (kKb * kKb), 'f', 2) + QStringLiteral(" MB");
  }
  return QString::number(bytes / (kKb * kKb * kKb), 'f', 2) + QStringLiteral(" GB");
}

QString operationTypeLine(int mode) {
  static const char* const kNames[] = {"Single Search", "Single Replace", "Multi Search",
                                       "Multi Replace"};
  // Modes count from 1 and the table from 0, so mode 2 takes index 1, "Single Replace". A mode
  // outside 1 to 4 falls back to index 2, "Multi Search", which keeps the index inside the table.
  const int i = (mode >= 1 && mode <= 4) ? mode - 1 : 2;
  return QStringLiteral("Operation Type:") + QLatin1String(kNames[i]);
}

QString startedLine(double startTime) {
  return QStringLiteral("Search operation is started at %1.").arg(dateTimeText(startTime));
}

QStringList sourceBlocks(int mode, const std::vector<TSrcFileSelRec>& sources) {
  QStringList out{QStringLiteral("Searching Properties"), QStringLiteral("File Sources")};
  const bool replace = isReplaceMode(mode);
  int no = 0;
  for (const TSrcFileSelRec& s : sources) {
    ++no;
    const QString head = QStringLiteral("File Source %1").arg(no);
    const QString dest = directoryOf(q(s.DestDir));
    QString block;
    if (s.SourceKind == 'F') {
      // For a single file the name stands in IncludeMasks, and SourcePath gives only its directory
      // part: "/data/old/" and "a.txt" read as "/data/old/a.txt".
      block = head + QStringLiteral("\r\nSource File=\"%1\"")
                         .arg(directoryOf(q(s.SourcePath)) + q(s.IncludeMasks));
      if (replace) block += QStringLiteral("\r\nDestination Directory=\"%1\"").arg(dest);
    } else {
      block = head + QStringLiteral("\r\nSource Directory=\"%1\"").arg(q(s.SourcePath));
      if (replace) block += QStringLiteral("\r\nDestination Dir=\"%1\"").arg(dest);
      block += QStringLiteral("\r\nInculude FilePattern=\"%1\"").arg(q(s.IncludeMasks));
      block += QStringLiteral("\r\nExculude File Pattern=\"%1\"").arg(q(s.ExcludeMasks));
      block += QStringLiteral("\r\nSub Files=\"%1\"").arg(QChar::fromLatin1(s.SubDirs));
      // A size of 0 means no bound on that side. A minimum of 2048 with a maximum of 0 reads "2.00
      // KB" and "Unlimited".
      block += QStringLiteral("\r\nMin.File Size=\"%1\",Max.File Size=\"%2\"")
                   .arg(s.MinSize > 0 ? fileSizeText(s.MinSize) : QStringLiteral("0"),
                        s.MaxSize > 0 ? fileSizeText(s.MaxSize) : QStringLiteral("Unlimited"));
      block += (replace ? QStringLiteral("\r\nFile Modify Dates=\"%1\"")
                        : QStringLiteral("\r\nFile date of Modify=\"%1\""))
                   .arg(dateOptionText(s));
    }
    out.append(block);
  }
  return out;
}

QStringList ruleBlocks(int mode, const std::vector<TWordObj>& words, const RunSettings& settings) {
  // The leading "\r\n" becomes an empty line above the heading once reportFileLines cuts the
  // entry.
  QStringList out{QStringLiteral("\r\nSearch and Replace Informations")};
  const bool replace = isReplaceMode(mode);
  bool anyRegex = false;
  int no = 0;
  for (const TWordObj& w : words) {
    ++no;
    anyRegex = anyRegex || w.RegExUse;
    // The number is filled in before the search text. The other way round, a "%1" typed in the
    // search text would be taken for a place to fill.
    QString block =
        QStringLiteral("Text Item %1\r\nSearch Text=\"%2\"").arg(no).arg(q(w.SearchText));
    if (replace) {
      // The two-argument form of arg fills both places in one pass, so a "%2" inside the sub match
      // text stays as typed.
      block += QStringLiteral("\r\nSub Match Text=\"%1\"\r\nReplace Text=\"%2\"")
                   .arg(q(w.SubMatchText), q(w.ReplaceText));
    }
    block += QStringLiteral("\r\nCase Sensitive=\"%1\"").arg(yn(w.CaseSens));
    if (replace) {
      block += QStringLiteral("\r\nKeep Character Case Sensitive=\"%1\"").arg(yn(w.KeepCaseSens));
    }
    block += QStringLiteral("\r\nRegular Expressions=\"%1\"").arg(yn(w.RegExUse));
    out.append(block);
  }
  // The modifiers belong to the run and not to a rule, so one block after the last rule serves
  // them all.
  if (anyRegex) {
    out.append(QStringLiteral("\r\nRegular Expressions Properties\r\nGreedy=\"%1\",Multi "
                              "Line=\"%2\",Single Line=\"%3\",Extended=\"%4\"\r\n")
                   .arg(yn(settings.regexGreedy), yn(settings.regexMultiLine),
                        yn(settings.regexSingleLine), yn(settings.regexExtended)));
  }
  return out;
}

QStringList totalsLines(const RunCounters& c, double startTime, double endTime) {
  QStringList out;
  out.append(QStringLiteral("%1 files are scanned").arg(c.filesScanned));
  out.append(QStringLiteral("%1 files are matched the file patterns").arg(c.filesFound));
  out.append(QStringLiteral("%1 files are selected with matches").arg(c.filesWithMatches));
  out.append(QStringLiteral("%1 matched as a result of search operations.").arg(c.totalMatches));
  // The lines about unreadable files and folders appear only when there is something to tell.
  if (c.filesUnreadable > 0) {
    out.append(QStringLiteral("%1 files could not read.").arg(c.filesUnreadable));
  }
  if (!c.unreadableFolders.empty()) {
    out.append(QStringLiteral("%1 folders could not be read.").arg(c.unreadableFolders.size()));
    for (const std::string& f : c.unreadableFolders) out.append(QString::fromStdString(f));
  }
  out.append(QStringLiteral("Search operation is Completed at %1.").arg(dateTimeText(endTime)));
  double elapsed = endTime - startTime;
  // The clock may be set back during a run. The span is then held at zero, so that no negative
  // time is formatted.
  if (elapsed < 0) elapsed = 0;
  out.append(QStringLiteral("Search time is %1 totaly.")
                 .arg(QString::fromStdString(longTimeText(elapsed))));
  return out;
}

QString missingSourceMessage(const std::string& utf8Path) {
  return QStringLiteral("The source \"%1\" does not exist.").arg(QString::fromStdString(utf8Path));
}

namespace {
const QString kReportLineEnd = QStringLiteral("\r\n");
}  // namespace

std::vector<TString> reportFileLines(const QStringList& entries) {
  std::vector<TString> lines;
  // Each entry gives at least one line, so the count of entries is a lower bound for the reserve.
  lines.reserve(size_t(entries.size()));
  for (const QString& entry : entries) {
    // split keeps empty parts: "\r\nA" gives an empty line and "A", and an empty entry gives one
    // empty line. A lone "\n" from a search text does not cut.
    for (const QString& line : entry.split(kReportLineEnd)) lines.push_back(toTString(line));
  }
  return lines;
}

QString reportPageText(const QStringList& entries) {
  QString out;
  for (const QString& entry : entries) {
    out += entry;
    out += kReportLineEnd;
  }
  return out;
}

}  // namespace quillon
