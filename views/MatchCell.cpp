// Drawing the cells of a matches grid row.
#include "views/MatchCell.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <algorithm>

#include "controls/TextStyleTable.h"
#include "engine/Formats.h"
#include "engine/MatchRecords.h"
#include "project/QtTextConvert.h"

namespace quillon {

namespace {

constexpr int kGridPointSize = 10;
constexpr qsizetype kMeasureSlack = 16;

QColor colourOf(const QString& field) {
  // Only the low 24 bits are kept, so a value of -1 would give 16777215, which is white.
  const int64_t v = LenientStrToInt(field.trimmed().toStdString());
  return TextStyleTable::colorFromBgr(unsigned(v & 0xFFFFFF));
}

// A matched run may hold the CR LF of the lines it spans, and lines hold tabs: drawn as
// one line, every control character stands as a blank, measured as drawn.
QString drawable(QString text) {
  for (QChar& c : text) {
    if (c.unicode() < 0x20) c = QLatin1Char(' ');
  }
  return text;
}

void drawText(QPainter& painter, const QRect& box, const QString& text) {
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

void splitLineRecord(const QString& record, QString& lineNumber, QString& runs) {
  const qsizetype semi = record.indexOf(QLatin1Char(';'));
  if (semi < 0) {
    lineNumber = record;
    runs.clear();
    return;
  }
  // The record is read again after lineNumber is written, so the two must not be the same string.
  lineNumber = record.left(semi);
  runs = record.mid(semi + 1);
}

std::vector<MatchRun> parseMatchRuns(const QString& cell) {
  std::vector<MatchRun> runs;
  const QStringList fields = cell.split(QLatin1Char(';'));
  // Attributes and texts alternate, hence the step of two. "0,16777215;abc;" splits into
  // "0,16777215", "abc" and an empty field, which ends the loop. The split comes before
  // unescaping, so a bare ";" inside a text would shift all later pairs.
  for (qsizetype i = 0; i < fields.size(); i += 2) {
    const QString& attribute = fields[i];
    if (attribute.isEmpty()) break;
    const qsizetype comma = attribute.indexOf(QLatin1Char(','));
    MatchRun run;
    run.colour = colourOf(comma < 0 ? attribute : attribute.left(comma));
    run.background = comma < 0 ? QColor(Qt::white) : colourOf(attribute.mid(comma + 1));
    if (i + 1 < fields.size()) {
      // Unescaped first, so that control characters it brings back are blanked too. An attribute
      // without a text field still gives a run, with empty text.
      run.text = drawable(toQString(unescapeRunText(toTString(fields[i + 1]))));
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

std::vector<MatchPiece> layoutMatchPieces(const std::vector<MatchRun>& runs, const QFontMetrics& fm,
                                          int cellWidth) {
  std::vector<MatchPiece> pieces;
  int x = kMatchCellInset;
  for (const MatchRun& run : runs) {
    if (x >= cellWidth - kMatchCellRightStop) break;
    MatchPiece piece;
    piece.run = run;
    // A line of a minified file can be megabytes long: only what can reach the cell's
    // edge is measured (no glyph of a monospaced grid font is under half a pixel wide).
    const qsizetype reach = 2 * qsizetype(cellWidth - x) + kMeasureSlack;
    if (piece.run.text.size() > reach) piece.run.text.truncate(reach);
    piece.x = x;
    // A piece that is too long takes exactly the space left; x then equals cellWidth and the next
    // pass stops.
    piece.width = std::min(fm.horizontalAdvance(piece.run.text), cellWidth - x);
    x += piece.width;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// The background is settled first, because the last step adjusts the text colour against it.
// Comparisons use the recorded colours, so a replacement made here can't be mistaken for a mark.
MatchRun shownRun(const MatchRun& recorded, const CellColours& colours) {
  MatchRun run = recorded;
  const QColor recordedBase = TextStyleTable::colorFromBgr(unsigned(kBackgroundColour));
  if (!run.background.isValid() || run.background == recordedBase) run.background = colours.base;
  int rule = -1;
  // The index in kMarkColours is the rule's number. The loop runs on after a match, so the last of
  // two equal colours would win.
  for (int k = 0; k < int(std::size(kMarkColours)); ++k) {
    if (recorded.colour == TextStyleTable::colorFromBgr(unsigned(kMarkColours[k]))) rule = k;
  }
  if (rule >= 0) {
    run.colour = TextStyleTable::ruleColour(rule);
  } else if (recorded.colour == QColor(Qt::black)) {
    run.colour = colours.text;
  }
  run.colour = TextStyleTable::readableOn(run.colour, run.background);
  return run;
}

void drawLineNumberCell(QPainter& painter, const QRect& cell, const QString& lineNumber,
                        const CellColours& colours) {
  painter.save();
  painter.setClipRect(cell);
  painter.fillRect(cell, colours.base);
  painter.setPen(colours.text);
  drawText(painter, cell.adjusted(kMatchCellInset, kMatchCellInset, 0, 0), lineNumber);
  painter.restore();
}

void drawMatchCell(QPainter& painter, const QRect& cell, const QString& runs,
                   const CellColours& colours) {
  painter.save();
  painter.setClipRect(cell);
  painter.fillRect(cell, colours.base);
  // Measured with the painter's current font on its own device, so that widths fit both screen and
  // printer; the caller sets the font beforehand.
  const QFontMetrics fm(painter.font(), painter.device());
  for (const MatchPiece& p : layoutMatchPieces(parseMatchRuns(runs), fm, cell.width())) {
    const QRect box(cell.left() + p.x, cell.top(), p.width, cell.height());
    const MatchRun run = shownRun(p.run, colours);
    painter.fillRect(box, run.background);
    painter.setPen(run.colour);
    // Only the top is inset here, since p.x already includes the left inset.
    drawText(painter, box.adjusted(0, kMatchCellInset, 0, 0), run.text);
  }
  painter.restore();
}

QFont matchesGridFont() {
  const QString family = QStringLiteral("Courier New");
  // The family is looked up first because QFont accepts a missing name and silently substitutes
  // another font, which may not be fixed-pitch.
  QFont font = QFontDatabase::families().contains(family)
                   ? QFont(family)
                   : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(kGridPointSize);
  font.setBold(false);
  return font;
}

}  // namespace quillon
