#pragma once
// The detail viewer's text with every mark as a character format, as Save As and Print
// write it. Built from plain values (no widget, no layout), so that it can be made on the
// thread that writes it.

#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <memory>
#include <vector>

#include "views/DetailMarks.h"

class QTextDocument;

namespace quillon {

struct DetailBuildProgress;

// What a marked copy is made of, taken from the viewer on the window thread.
struct DetailMarkedText {
  QString text;  // the document's raw text (blocks separated by U+2029)
  DetailMarks marks;
  std::vector<QTextCharFormat> formats;  // formats[style] for each piece's style
  QFont font;                            // the document's default font
};

// The copy, undo off. With progress: its percent goes from 0 to percentEnd as the text is
// written, and nullptr comes back once it is cancelled.
std::unique_ptr<QTextDocument> markedDocument(const DetailMarkedText& in,
                                              DetailBuildProgress* progress = nullptr,
                                              int percentEnd = 100);

}  // namespace quillon
