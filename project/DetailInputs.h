#pragma once
// What the detail viewer shows for one result: the content of the chosen view and, per
// word rule, the rule's matches in it, read from the rule position files of the run.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/JobModel.h"
#include "project/ResultRecord.h"

namespace quillon {

enum DetailView { kDetailNormal = 0, kDetailHex = 1, kDetail80Columns = 3 };

// Content larger than this is not put into a text area: its positions are ints, and a
// hex line holds about 5 characters per byte. Below these, what decides is the memory
// (detailMemoryRefusal).
inline constexpr int64_t kDetailMaxTextUnits = int64_t(512) << 20;
inline constexpr int64_t kDetailMaxBytes = int64_t(256) << 20;

// About how many bytes of memory showing a file of fileBytes bytes in the view takes:
// the loaded text, the text shown and the text area's document, with its lines.
int64_t detailMemoryNeeded(int view, int64_t fileBytes);
// The memory this process may still take (the system's available memory), or 0 when it
// cannot be told.
int64_t availableMemoryBytes();
// Why the file cannot be shown in that memory (empty when it fits or when available is
// 0, unknown).
QString detailMemoryRefusal(const QString& fileName, int view, int64_t fileBytes,
                            int64_t available);

struct DetailInputs {
  QString fileName;  // full path: the caption and Shell Open
  int view = kDetailNormal;
  QByteArray bytes;  // views 1 and 3: the bytes shown
  // View 0: the text shown, every line break made CR LF, a blank before a leading "{" or
  // "}" (unless the text opens as rich text, which the viewer masks instead).
  QString text;
  // View 0: the indexes in the text before the inserts at which a character was inserted
  // (before the character at that index), ascending.
  std::vector<int64_t> insertList;
  // Per rule in word-list order: (offset from 1, length), ascending. View 0: in units of
  // `text` before the inserts; views 1 and 3: in bytes of `bytes`.
  std::vector<std::vector<std::pair<int64_t, int64_t>>> matchLists;
  // Set when the matches could not be placed on this content (they are left out).
  QString matchNote;
};

// Reads a rule position file: records of position (int32 LE, from 1) and length (int32
// LE). Records without a positive length or position are skipped, a partial last record
// is ignored; a missing file gives no matches. Sorted by offset.
std::vector<std::pair<int64_t, int64_t>> readRulePositions(const QString& fileName);

// Completes the line breaks of a view-0 text: a CR is inserted before a LF that has
// none, a LF after a CR that has none, and a blank before a "{" or "}" that begins the
// text unless the text begins with "{\rtf" (any case). Fills inserts as DetailInputs.
QString completeLineBreaks(const QString& text, std::vector<int64_t>& inserts);

// Gathers the inputs for the result rec. The match positions of the run count in the
// text that was loaded from rec.textFile; view 0 shows that same text, so that the marks
// land where they were found. Views 1 and 3 show the bytes of rec.fullPath (8-bit build:
// the loaded bytes, which are the file's bytes or, for a result found by its name, the
// name); in the wide build the text positions are carried to byte offsets by decoding the
// bytes again with a byte offset per unit, trusted only when that gives exactly the text
// the loader gives. A converted document's positions belong to its text copy, not to its
// bytes: there, and whenever the mapping is not sound, the matches are left out and
// matchNote says so.
// nullopt with *error set when the file cannot be read, is above the 8-bit build's size
// limit, is too large to show (or for the memory there is), or view is not 0, 1 or 3.
std::optional<DetailInputs> gatherDetailInputs(const TFoundFileRec& rec,
                                               const std::vector<TWordObj>& rules,
                                               const std::string& tempDir, int windowNumber,
                                               int view, int genMaxFileSize, QString* error);

}  // namespace quillon
