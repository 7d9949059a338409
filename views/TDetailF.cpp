#include "views/FixedFont.h"
#include "views/TDetailF.h"

#include <QLabel>

#include "views/CloseOnEscape.h"
#include "views/OpenInEditor.h"
#include "views/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QMenuBar>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/TextStyleTable.h"
#include "views/DetailLayout.h"
#include "views/Dialogs.h"
#include "views/RichTextSave.h"
#include "views/ShellOpen.h"

namespace quillon {
namespace {

constexpr int kMarkStyles = 8;
constexpr int kProgressAfterLoad = 60;
constexpr int kProgressStepOver = 2;  // the bar moves only when it gains more than this
// Byte contents up to this size keep every hex line 80 positions wide.
constexpr int64_t kMaxLayoutBytes = int64_t(1) << 28;

QFont viewerFont() {
  const QString courier = QStringLiteral("Courier New");
  QFont f;
  if (QFontDatabase::families().contains(courier))
    f = QFont(courier);
  else
    f = fixedViewFont();
  f.setPointSizeF(QApplication::font().pointSizeF());
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

// Only the colour and the bold underline of a style: the mark keeps the text's font.
QTextCharFormat markFormat(const QTextCharFormat& style, const QColor& background) {
  QTextCharFormat f;
  f.setForeground(TextStyleTable::readableOn(style.foreground().color(), background));
  f.setFontWeight(QFont::Bold);
  f.setFontUnderline(true);
  return f;
}

}  // namespace

TDetailF::TDetailF(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  closeOnEscape(this);
  setObjectName(QStringLiteral("Details"));
  TextArea = new QTextEdit(this);
  TextArea->setObjectName(QStringLiteral("TextArea"));
  TextArea->setAcceptRichText(false);
  TextArea->setUndoRedoEnabled(false);
  TextArea->setLineWrapMode(QTextEdit::NoWrap);
  TextArea->setWordWrapMode(QTextOption::NoWrap);
  TextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  TextArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Read-only, but with a caret that the mark commands move and the keys can move.
  TextArea->setReadOnly(true);
  TextArea->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  const QFont font = viewerFont();
  TextArea->setFont(font);
  TextArea->document()->setDefaultFont(font);
  setCentralWidget(TextArea);
  createMenus();
  // Where the caret is: its line and how many marks lie up to it.
  PositionLbl = new QLabel(this);
  PositionLbl->setObjectName(QStringLiteral("PositionLbl"));
  statusBar()->addPermanentWidget(PositionLbl);
  connect(TextArea, &QTextEdit::cursorPositionChanged, this, &TDetailF::showPosition);
  const QFontMetrics fm(font);
  resize(fm.horizontalAdvance(QLatin1Char('0')) * (kColumnsPerLine + 6) +
             TextArea->verticalScrollBar()->sizeHint().width(),
         fm.lineSpacing() * 36);
  fitOnScreen(this);
}

void TDetailF::createMenus() {
  auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto slot) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  ShellOpenAction = add(file, QStringLiteral("Shell Open"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return), [this] { ShellOpen(); });
  // Ctrl+Shift+Enter from the main keys and from the keypad.
  ShellOpenAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)});
  SaveAsAction = add(file, QStringLiteral("Save As"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                     [this] { SaveAs(); });
  PrintAction = add(file, QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P),
                    [this] { Print(); });
  OpenInEditorAction = add(file, QStringLiteral("Open in Editor"),
                           QKeySequence(Qt::CTRL | Qt::Key_E), [this] { OpenInEditor(); });
  file->addSeparator();
  CloseAction = add(file, QStringLiteral("Close"), QKeySequence(), [this] { close(); });
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  NextMatchAction = add(edit, QStringLiteral("Next Match"), QKeySequence(Qt::Key_F5),
                        [this] { NextMatch(); });
  PriorWordAction = add(edit, QStringLiteral("Prior Word"), QKeySequence(Qt::Key_F6),
                        [this] { PriorWord(); });
  FirstWordAction = add(edit, QStringLiteral("First Word"), QKeySequence(Qt::Key_F7),
                        [this] { FirstWord(); });
  LastWordAction = add(edit, QStringLiteral("Last Word"), QKeySequence(Qt::Key_F8),
                       [this] { LastWord(); });
}

TDetailF* TDetailF::openViewer(DetailInputs inputs, const QString& warnPatterns) {
  auto* f = new TDetailF();
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->setWarnPatterns(warnPatterns);
  f->setInputs(std::move(inputs));
  if (!f->Build()) {
    delete f;
    return nullptr;
  }
  f->show();
  return f;
}

TDetailF* TDetailF::openFor(const TFoundFileRec& rec, const std::vector<TWordObj>& rules,
                           const std::string& tempDir, int windowNumber, int view,
                           int genMaxFileSize, const QString& warnPatterns,
                           QWidget* messageParent) {
  QString error;
  std::optional<DetailInputs> in =
      gatherDetailInputs(rec, rules, tempDir, windowNumber, view, genMaxFileSize, &error);
  if (!in) {
    Dialogs::of(messageParent).showMessage(messageParent, error);
    return nullptr;
  }
  TDetailF* viewer = openViewer(std::move(*in), warnPatterns);
  if (Dialogs* dialogs = Dialogs::find(messageParent); viewer && dialogs) dialogs->attachTo(viewer);
  return viewer;
}

void TDetailF::setInputs(DetailInputs inputs) {
  inputs_ = std::move(inputs);
  setWindowTitle(QStringLiteral("Detail View - ") + inputs_.fileName);
}

bool TDetailF::Build() {
  TextArea->clear();
  TextArea->hide();
  index_.clear();
  if (inputs_.view != kDetailNormal && inputs_.bytes.size() > kMaxLayoutBytes) return false;

  const DetailLayout layout(inputs_);
  const int64_t size = layout.contentSize();
  std::unique_ptr<QProgressDialog> progress;
  if (size >= kProgressThreshold) {
    progress = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0, 100);
    progress->setWindowTitle(QStringLiteral("Processing...."));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    // Reaching the end would reset the window and with it a cancel just given; the build
    // closes it itself.
    progress->setAutoReset(false);
    // Escape closes a dialog by rejecting it, which hides a progress window without
    // cancelling it: the build would go on unseen and open the viewer anyway.
    QObject::connect(progress.get(), &QDialog::rejected, progress.get(), &QProgressDialog::cancel);
    progress->setValue(0);
  }
  // Lets the window handle its messages (and the cancel button); false when cancelled.
  auto advance = [&progress](int value) {
    if (!progress) return true;
    progress->setValue(value);
    QCoreApplication::processEvents();
    return !progress->wasCanceled();
  };

  TextArea->setPlainText(layout.text());
  if (!advance(kProgressAfterLoad)) return false;

  const TextStyleTable styles;
  std::vector<QTextCharFormat> formats;
  const QColor base = TextArea->palette().color(QPalette::Base);
  for (int s = 1; s <= kMarkStyles; ++s) formats.push_back(markFormat(styles.style(s), base));

  const auto& lists = inputs_.matchLists;
  std::vector<size_t> next(lists.size(), 0);
  QTextCursor cursor(TextArea->document());
  cursor.beginEditBlock();
  int bar = kProgressAfterLoad;
  bool cancelled = false;
  for (;;) {
    // The smallest first unused offset; on equal offsets the earlier rule.
    int rule = -1;
    for (size_t k = 0; k < lists.size(); ++k) {
      if (next[k] >= lists[k].size()) continue;
      if (rule < 0 || lists[k][next[k]].first < lists[rule][next[rule]].first)
        rule = static_cast<int>(k);
    }
    if (rule < 0) break;
    const auto [offset, length] = lists[rule][next[rule]++];
    if (offset - 1 >= size) break;
    const std::vector<MarkPiece> pieces = layout.pieces(offset, length);
    if (pieces.empty()) continue;
    for (const MarkPiece& p : pieces) {
      cursor.setPosition(p.pos);
      cursor.setPosition(p.pos + p.len, QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(formats[rule % kMarkStyles]);
    }
    index_.push_back({offset - 1, pieces.back().pos, pieces.back().len});
    const int value = kProgressAfterLoad +
                      static_cast<int>(std::lround(40.0 * static_cast<double>(offset) /
                                                   static_cast<double>(size)));
    if (value > bar + kProgressStepOver) {
      bar = value;
      if (!advance(std::min(value, 100))) {
        cancelled = true;
        break;
      }
    }
  }
  cursor.endEditBlock();
  if (cancelled) return false;

  markStarts_.clear();
  markStarts_.reserve(index_.size());
  for (const IndexEntry& e : index_) markStarts_.push_back(e.displayPos);
  std::sort(markStarts_.begin(), markStarts_.end());
  TextArea->moveCursor(QTextCursor::Start);
  showPosition();
  TextArea->show();
  if (progress) progress->close();
  if (!inputs_.matchNote.isEmpty()) statusBar()->showMessage(inputs_.matchNote);
  return true;
}

int TDetailF::caretPosition() const { return TextArea->textCursor().position(); }

int TDetailF::marksUpToCaret() const {
  const int caret = caretPosition();
  return int(std::upper_bound(markStarts_.begin(), markStarts_.end(), caret) -
             markStarts_.begin());
}

QString TDetailF::positionText() const {
  const int line = TextArea->textCursor().blockNumber() + 1;
  return QStringLiteral("Line %1, match %2 of %3")
      .arg(line)
      .arg(marksUpToCaret())
      .arg(markStarts_.size());
}

void TDetailF::showPosition() { PositionLbl->setText(positionText()); }

void TDetailF::goTo(const IndexEntry& e) {
  QTextCursor c = TextArea->textCursor();
  c.setPosition(e.displayPos);
  c.setPosition(e.displayPos + e.displayLen, QTextCursor::KeepAnchor);
  TextArea->setTextCursor(c);
  // The caret stands at the start of the mark, and the view scrolls to it.
  c.setPosition(e.displayPos);
  TextArea->setTextCursor(c);
  TextArea->ensureCursorVisible();
}

void TDetailF::FirstWord() {
  auto it = std::find_if(index_.begin(), index_.end(),
                         [](const IndexEntry& e) { return e.fileOffset >= 0; });
  if (it != index_.end()) goTo(*it);
}

void TDetailF::LastWord() {
  if (index_.empty()) return;
  auto it = std::max_element(index_.begin(), index_.end(), [](const auto& a, const auto& b) {
    return a.displayPos < b.displayPos;  // max_element keeps the first of equals
  });
  goTo(*it);
}

void TDetailF::NextMatch() {
  const int caret = caretPosition();
  auto it = std::find_if(index_.begin(), index_.end(),
                         [caret](const IndexEntry& e) { return e.displayPos > caret; });
  if (it != index_.end()) goTo(*it);
}

void TDetailF::PriorWord() {
  const int caret = caretPosition();
  const IndexEntry* best = nullptr;
  for (const IndexEntry& e : index_) {
    if (e.displayPos < caret && (!best || e.displayPos > best->displayPos)) best = &e;
  }
  if (best) goTo(*best);
}

int TDetailF::caretFileLine() const {
  // Only the text view's lines are the file's lines (every break made complete counts one).
  if (inputs_.view != kDetailNormal) return 0;
  return TextArea->textCursor().blockNumber() + 1;
}

void TDetailF::OpenInEditor() {
  openInEditor(this, editorCommand_, inputs_.fileName, caretFileLine());
}

void TDetailF::ShellOpen() { shellOpenFile(this, inputs_.fileName, warnPatterns_); }

bool TDetailF::SaveAs() {
  QString error;
  const bool ok = saveTextDocumentAs(this, *TextArea->document(), &error);
  if (!ok && !error.isEmpty()) Dialogs::of(this).showMessage(this, error);
  return ok;
}

void TDetailF::Print() { printTextDocument(this, *TextArea->document(), windowTitle()); }

}  // namespace quillon
