/*
 * Shows read-only text in a window that can save and print it. showLines and showText both go
 * through openWindow, which sets up the window and its dialogs, then fill TextArea and show it.
 * From then on the QTextDocument inside TextArea is the one copy of the text: SaveAs and Print
 * read from it, not from the caller's strings.
 */
#include "views/FixedFont.h"
#include "views/TDosyaGosterF.h"

#include "views/CloseOnEscape.h"
#include "views/WindowPlacement.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QTextCursor>
#include <QTextEdit>

#include "views/Dialogs.h"
#include "views/RichTextSave.h"

namespace quillon {

namespace {

constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 460;

// Asks for the family by name first, because a QFont built from a missing family would be silently
// replaced by another font.
QFont showFont() {
  const QString courier = QStringLiteral("Courier New");
  if (QFontDatabase::hasFamily(courier)) {
    QFont f(courier);
    f.setStyleHint(QFont::TypeWriter);
    return f;
  }
  return fixedViewFont();
}

// Attaches the opener's dialogs, if there are any, before the caller can use the window, since
// SaveAs looks them up from the window itself. The window deletes itself on close, so a caller
// must not keep the returned pointer beyond that.
TDosyaGosterF* openWindow(const QString& caption, QWidget* opener) {
  auto* w = new TDosyaGosterF(nullptr);
  if (Dialogs* dialogs = Dialogs::find(opener)) dialogs->attachTo(w);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowTitle(caption);
  return w;
}

}  // namespace

TDosyaGosterF::TDosyaGosterF(QWidget* parent) : QMainWindow(parent) {
  closeOnEscape(this);
  // Without a parent the window is a top-level window of its own (own task-bar entry).
  setWindowFlag(Qt::Window);
  resize(kInitialWidth, kInitialHeight);
  // Comes after resize, so that it works on the initial size.
  fitOnScreen(this);

  TextArea = new QTextEdit(this);
  TextArea->setObjectName(QStringLiteral("TextArea"));
  TextArea->setAcceptRichText(false);
  TextArea->setReadOnly(true);
  TextArea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  TextArea->setLineWrapMode(QTextEdit::NoWrap);
  TextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TextArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const QFont font = showFont();
  TextArea->setFont(font);
  // SaveAs and Print hand over the document, not the widget, so the document gets the font as
  // well.
  TextArea->document()->setDefaultFont(font);
  setCentralWidget(TextArea);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  SaveAsAction = file->addAction(QStringLiteral("Save As"));
  SaveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  PrintAction = file->addAction(QStringLiteral("Print"));
  PrintAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  file->addSeparator();
  CloseAction = file->addAction(QStringLiteral("Close"));
  connect(SaveAsAction, &QAction::triggered, this, [this] { SaveAs(); });
  connect(PrintAction, &QAction::triggered, this, [this] { Print(); });
  connect(CloseAction, &QAction::triggered, this, &QWidget::close);
}

TDosyaGosterF* TDosyaGosterF::showLines(const QString& caption, const QStringList& lines,
                                        QWidget* opener) {
  TDosyaGosterF* w = openWindow(caption, opener);
  w->setLines(lines);
  w->show();
  return w;
}

TDosyaGosterF* TDosyaGosterF::showText(const QString& caption, const QString& text,
                                       QWidget* opener) {
  TDosyaGosterF* w = openWindow(caption, opener);
  w->setText(text);
  w->show();
  return w;
}

void TDosyaGosterF::setLines(const QStringList& lines) {
  TextArea->clear();
  // Inserted as plain text: a line that looks like markup stays as it is.
  QTextCursor cursor(TextArea->document());
  // A cleared document already holds one empty block, so a new block is inserted before each line
  // except the first. Three lines give exactly three blocks, with no blank one at either end; an
  // empty list leaves the single empty block.
  bool first = true;
  for (const QString& line : lines) {
    if (!first) cursor.insertBlock();
    first = false;
    cursor.insertText(line);
  }
  TextArea->moveCursor(QTextCursor::Start);
}

void TDosyaGosterF::setText(const QString& text) {
  TextArea->setPlainText(text);
  TextArea->moveCursor(QTextCursor::Start);
}

bool TDosyaGosterF::SaveAs() {
  QString error;
  if (saveTextDocumentAs(this, *TextArea->document(), &error)) return true;
  // A false result with an empty error passes without a message.
  if (!error.isEmpty()) Dialogs::of(this).showMessage(this, error);
  return false;
}

void TDosyaGosterF::Print() { printTextDocument(this, *TextArea->document(), windowTitle()); }

}  // namespace quillon
