/*
 * Runs undoReplacement() on one journal and turns each file's result into a count and a report
 * line. The summary line closes the report in every case, also when the undo as a whole reported
 * an error.
 */
#include "project/ReplaceUndo.h"

#include "engine/Formats.h"
#include "engine/UndoJournal.h"
#include "project/RunReport.h"

namespace quillon {

ReplaceUndoReport undoLastReplacement(const QString& journalOrFolder) {
  ReplaceUndoReport r;
  const std::string journal = undoJournalPathFor(journalOrFolder.toStdString());
  r.journalPath = QString::fromStdString(journal);
  r.reportLines
      << QStringLiteral("Undo Replace is started at %1.").arg(dateTimeText(nowDateTime()));
  std::string error;
  // error speaks for the undo as a whole, f.reason for a single file. Both end up in errorLines,
  // so one refused file makes ok() false even if the others were restored.
  const std::vector<UndoFileResult> files = undoReplacement(journal, error);
  for (const UndoFileResult& f : files) {
    const QString path = QString::fromStdString(f.target);
    switch (f.outcome) {
      case UndoOutcome::Restored:
        ++r.restored;
        r.reportLines << QStringLiteral("  Restored \"%1\"").arg(path);
        break;
      case UndoOutcome::Removed:
        ++r.removed;
        r.reportLines << QStringLiteral("  Removed  \"%1\"").arg(path);
        break;
      case UndoOutcome::Refused:
        ++r.refused;
        r.reportLines
            << QStringLiteral("  Refused  \"%1\": %2").arg(path, QString::fromStdString(f.reason));
        r.errorLines << QStringLiteral("-Error:Can not undo \"%1\": %2")
                            .arg(path, QString::fromStdString(f.reason));
        break;
    }
  }
  if (!error.empty()) {
    r.errorLines << QStringLiteral("-Error:%1").arg(QString::fromStdString(error));
    r.reportLines << QString::fromStdString(error);
  }
  // Two files restored, one removed and one refused fill the three places with 2, 1 and 1.
  r.reportLines << QStringLiteral(
                       "%1 files are restored, %2 copies are removed, %3 are left as they are.")
                       .arg(r.restored)
                       .arg(r.removed)
                       .arg(r.refused);
  return r;
}

}  // namespace quillon
