#pragma once
// The two cells of a matches grid row: the line number, and the line's coloured runs
// ("colour,background;escaped text;" pairs, as the matches file holds them). The screen
// grid and the printout draw through the same functions.

#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

class QFontMetrics;
class QPainter;
class QRect;

namespace quillon {

inline constexpr int kMatchCellInset = 2;      // left of the first piece, and from the top
inline constexpr int kMatchCellRightStop = 3;  // no piece starts this close to the right edge

struct MatchRun {
  QString text;  // unescaped, ready to draw
  QColor colour;
  QColor background;
};

struct MatchPiece {
  MatchRun run;
  int x = 0;      // from the cell's left
  int width = 0;  // the text's width, cut at the cell's right edge
};

// The line number and the rest of a line record: "12;0,16777215;abc;" gives "12" and
// "0,16777215;abc;". A record without ";" is all line number.
void splitLineRecord(const QString& record, QString& lineNumber, QString& runs);

// The runs of a cell, up to the first empty attribute field.
std::vector<MatchRun> parseMatchRuns(const QString& cell);

// Places the runs from left to right in a cell cellWidth wide; stops when the next piece
// would start within kMatchCellRightStop pixels of the right edge, so a piece cut at the
// edge is the line's last.
std::vector<MatchPiece> layoutMatchPieces(const std::vector<MatchRun>& runs, const QFontMetrics& fm,
                                          int cellWidth);

// The cell's colours: the screen passes its palette's, the print white paper and black.
struct CellColours {
  QColor base = Qt::white;
  QColor text = Qt::black;
};
void drawLineNumberCell(QPainter& painter, const QRect& cell, const QString& lineNumber,
                        const CellColours& colours = {});
void drawMatchCell(QPainter& painter, const QRect& cell, const QString& runs,
                   const CellColours& colours = {});
// How a run is drawn on the cell: a rule's mark in the shared style table's colour of
// that rule (the line records carry the engine's colour of the rule), the plain text in
// the text colour, the recorded white background as the cell's base; always readable.
MatchRun shownRun(const MatchRun& recorded, const CellColours& colours);

// "Courier New" 10 pt where the system has it, else its fixed-pitch font at 10 pt.
QFont matchesGridFont();

}  // namespace quillon
