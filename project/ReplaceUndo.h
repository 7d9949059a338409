#pragma once
// Undo Replace: the files of the last replacement into a folder put back from its undo
// journal (engine/UndoJournal.h), with the report lines the window and the hidden run
// show.

#include <QString>
#include <QStringList>

namespace quillon {

struct ReplaceUndoReport {
  int restored = 0;  // originals put back from their backups
  int removed = 0;   // copies removed that had replaced nothing
  int refused = 0;   // left as they are, with the reason in errorLines
  QString journalPath;
  QStringList reportLines;
  QStringList errorLines;  // "-Error:..." lines
  bool ok() const { return errorLines.isEmpty(); }
};

// journalOrFolder: the journal file, or the folder that holds it.
ReplaceUndoReport undoLastReplacement(const QString& journalOrFolder);

}  // namespace quillon
