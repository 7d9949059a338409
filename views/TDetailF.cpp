/*
 * Shows one result's content in a window with its matches marked, and walks, saves and prints it.
 * The inputs move into a loader, which works on another thread; takeLoaded then receives the
 * document, the marks and the index and puts them into the text area. Every build ends in
 * buildFinished, which Build waits for in a local event loop and openLater uses to discard a
 * viewer that failed. The walking methods compare the caret with the index, while saving and
 * printing hand the marked text to a writer that reports through writeFinished.
 */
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
#include <QEventLoop>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/TextStyleTable.h"
#include "project/QtTextConvert.h"
#include "views/DetailLayout.h"
#include "views/DetailLoader.h"
#include "views/DetailTextArea.h"
#include "views/DetailWriteSteps.h"
#include "views/Dialogs.h"
#include "views/FileChoosers.h"
#include "views/RichTextSave.h"
#include "views/ShellOpen.h"

namespace quillon {
namespace {

// Falls back to the shared fixed font where Courier New is not installed. In both cases the size
// follows the application's font.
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
  TextArea = new DetailTextArea(this);
  TextArea->setObjectName(QStringLiteral("TextArea"));
  TextArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  TextArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  const QFont font = viewerFont();
  TextArea->setFont(font);
  TextArea->document()->setDefaultFont(font);
  setCentralWidget(TextArea);
  createMenus();
  // Where the caret is: its line and how many marks lie up to it.
  PositionLbl = new QLabel(this);
  PositionLbl->setObjectName(QStringLiteral("PositionLbl"));
  statusBar()->addPermanentWidget(PositionLbl);
  connect(TextArea, &QPlainTextEdit::cursorPositionChanged, this, &TDetailF::showPosition);
  const QFontMetrics fm(font);
  // Room for kColumnsPerLine digits plus six spare ones and the vertical scroll bar, so full lines
  // fit beside it; the height holds 36 lines.
  resize(fm.horizontalAdvance(QLatin1Char('0')) * (kColumnsPerLine + 6) +
             TextArea->verticalScrollBar()->sizeHint().width(),
         fm.lineSpacing() * 36);
  fitOnScreen(this);
}

TDetailF::~TDetailF() = default;

void TDetailF::createMenus() {
  // An empty key leaves the action without a shortcut. Each slot is tied to this window, so the
  // connection ends with it.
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

TDetailF* TDetailF::openViewer(DetailInputs inputs, const QString& warnPatterns,
                               QWidget* owner) {
  auto* f = new TDetailF();
  f->setProgressOwner(owner);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->setWarnPatterns(warnPatterns);
  f->setInputs(std::move(inputs));
  // Build returns after the load has ended. A viewer that failed was never closed, so
  // WA_DeleteOnClose has not removed it and it is deleted here.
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
  TDetailF* viewer = openViewer(std::move(*in), warnPatterns, messageParent);
  // The viewer is null when the build did not succeed, so it is tested along with the dialogs
  // before attaching.
  if (Dialogs* dialogs = Dialogs::find(messageParent); viewer && dialogs) dialogs->attachTo(viewer);
  return viewer;
}

TDetailF* TDetailF::openLater(const TFoundFileRec& rec, const std::vector<TWordObj>& rules,
                              const std::string& tempDir, int windowNumber, int view,
                              int genMaxFileSize, std::function<void(const QString&)> showError,
                              QWidget* owner) {
  auto* f = new TDetailF();
  f->setProgressOwner(owner);
  f->setAttribute(Qt::WA_DeleteOnClose);
  // Holds just the name and the view, so that the title is right while the file loads. takeLoaded
  // replaces it with the inputs the loader gathered.
  DetailInputs named;
  named.fileName = pathToQString(rec.fullPath);
  named.view = view;
  f->setInputs(std::move(named));
  // The loading thread gets copies: the results may change while it reads.
  auto gather = [rec, rules, tempDir, windowNumber, view, genMaxFileSize](QString* error) {
    return gatherDetailInputs(rec, rules, tempDir, windowNumber, view, genMaxFileSize, error);
  };
  auto* loader = new DetailLoader(gather, rec.size, f);
  // Has to be set before the loader starts: takeLoaded reads it to show the window.
  f->showWhenBuilt_ = true;
  if (!showError)
    showError = [f](const QString& error) { Dialogs::of(f).showMessage(f, error); };
  // Covers failure and cancelling alike. The deletion is deferred because this runs inside a
  // signal of the viewer itself.
  connect(f, &TDetailF::buildFinished, f, [f](bool built) {
    if (!built) f->deleteLater();
  });
  // Connected before startLoader ties the same signal to buildFinished(false), so the error is
  // passed on before the viewer is marked for deletion. That matters for the default showError,
  // which uses the viewer as the message's parent.
  connect(loader, &DetailLoader::failed, f, [showError](const QString& error) {
    if (!error.isEmpty()) showError(error);
  });
  f->startLoader(loader, Qt::NonModal);
  return f;
}

void TDetailF::setInputs(DetailInputs inputs) {
  inputs_ = std::move(inputs);
  // Reads the member, because the parameter has just been moved from.
  setWindowTitle(QStringLiteral("Detail View - ") + inputs_.fileName);
}

bool TDetailF::Build() {
  // The caller waits: nothing else may be used meanwhile.
  startBuild(Qt::ApplicationModal);
  // With no loader running nothing would emit buildFinished, and the loop below would never quit.
  if (!isBuilding()) return false;
  QEventLoop wait;
  bool built = false;
  // The loop is the receiver, so the connection ends when it goes out of scope and the captured
  // locals are not touched after this method returns.
  connect(this, &TDetailF::buildFinished, &wait, [&wait, &built](bool ok) {
    built = ok;
    wait.quit();
  });
  wait.exec();
  return built;
}

// A call during a running build does nothing, since the inputs are already with the loader.
void TDetailF::startBuild(Qt::WindowModality progressModality) {
  if (isBuilding()) return;
  // Taken before the inputs are moved away. The text view counts its units less one for each
  // insertList entry, so 1000 units with 20 entries count as 980; the other views count bytes.
  const int64_t size = inputs_.view == kDetailNormal
                           ? inputs_.text.size() - static_cast<int64_t>(inputs_.insertList.size())
                           : inputs_.bytes.size();
  // The thread takes the inputs and gives them back with what it built.
  auto moved = std::make_shared<DetailInputs>(std::move(inputs_));
  // The name and the view stay readable during the load. After a failed or cancelled build they
  // are all that is left here, so the viewer cannot simply be built again without new inputs.
  inputs_.fileName = moved->fileName;
  inputs_.view = moved->view;
  auto gather = [moved](QString*) { return std::optional<DetailInputs>(std::move(*moved)); };
  startLoader(new DetailLoader(gather, size, this), progressModality);
}

bool TDetailF::isBuilding() const { return loader_ && loader_->running(); }

void TDetailF::startLoader(DetailLoader* loader, Qt::WindowModality progressModality) {
  // The old loader is idle here: startBuild refuses while one runs, and openLater comes with a new
  // viewer. Deleting it also drops its connections.
  delete loader_;
  loader_ = loader;
  TextArea->hide();
  // Emptied along with hiding the text, so that walking during the load finds no positions from an
  // earlier document.
  index_.clear();
  markStarts_.clear();
  connect(loader, &DetailLoader::loaded, this, &TDetailF::takeLoaded);
  connect(loader, &DetailLoader::failed, this, [this] { emit buildFinished(false); });
  connect(loader, &DetailLoader::cancelled, this, [this] { emit buildFinished(false); });
  loader->setProgressModality(progressModality);
  // The owner pointer turns null when that window is destroyed, and the active window then takes
  // its place.
  loader->setProgressOwner(progressOwner_ ? progressOwner_.data() : QApplication::activeWindow());
  // Started last, when the outcome signals are connected and the progress window's settings are in
  // place.
  loader->start();
}

// Takes over what the loader built, then brings the document, marks, index and status bar into
// step before telling anyone that the build is finished.
void TDetailF::takeLoaded() {
  DetailBuildResult result = loader_->takeResult();
  inputs_ = loader_->takeInputs();
  // The document holds the text now.
  inputs_.text.clear();
  inputs_.bytes.clear();
  // Ownership passes from the result to the text area, which deletes the document as its child.
  QTextDocument* doc = result.document.release();
  doc->setParent(TextArea);
  // Shown at its size first: each new width of the area goes over every line once more.
  TextArea->show();
  if (showWhenBuilt_) show();
  // The area's own first document goes with this (a built one is the area's child).
  TextArea->showDocument(doc);

  const TextStyleTable styles;
  std::vector<QTextCharFormat> formats;
  const QColor base = TextArea->palette().color(QPalette::Base);
  // Mark styles count from 1, so the format of style s lands at index s - 1.
  for (int s = 1; s <= kDetailMarkStyles; ++s) formats.push_back(markFormat(styles.style(s), base));
  TextArea->setMarks(std::move(result.marks), std::move(formats));

  index_ = std::move(result.index);
  // A sorted copy of the start positions, because marksUpToCaret searches it by halving, while
  // index_ keeps the order the build gave it.
  markStarts_.reserve(index_.size());
  for (const IndexEntry& e : index_) markStarts_.push_back(e.displayPos);
  std::sort(markStarts_.begin(), markStarts_.end());
  TextArea->moveCursor(QTextCursor::Start);
  // Called directly because a caret already at the start sends no signal, and the number of marks
  // has changed.
  showPosition();
  if (!inputs_.matchNote.isEmpty()) statusBar()->showMessage(inputs_.matchNote);
  emit buildFinished(true);
}

int TDetailF::caretPosition() const { return TextArea->textCursor().position(); }

// Counts the starts at or before the caret. With starts 5, 10, 10 and 20 and the caret at 10,
// upper_bound stops at 20 and the result is 3.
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

// Selects the whole mark first and then collapses to its start, so no selection remains. NextMatch
// and PriorWord rely on the caret standing exactly at the start to step off the current mark.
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

// Takes the first entry in index order with a file offset; entries with a negative offset are
// passed over. Without a suitable one the caret stays.
void TDetailF::FirstWord() {
  auto it = std::find_if(index_.begin(), index_.end(),
                         [](const IndexEntry& e) { return e.fileOffset >= 0; });
  if (it != index_.end()) goTo(*it);
}

void TDetailF::LastWord() {
  // On an empty index max_element returns the end, which must not be dereferenced.
  if (index_.empty()) return;
  auto it = std::max_element(index_.begin(), index_.end(), [](const auto& a, const auto& b) {
    return a.displayPos < b.displayPos;  // max_element keeps the first of equals
  });
  goTo(*it);
}

void TDetailF::NextMatch() {
  const int caret = caretPosition();
  // The strict comparison passes over a mark that starts at the caret. Past the last mark nothing
  // is found and the caret stays; the walk does not wrap round.
  auto it = std::find_if(index_.begin(), index_.end(),
                         [caret](const IndexEntry& e) { return e.displayPos > caret; });
  if (it != index_.end()) goTo(*it);
}

// Looks through the whole index for the greatest start below the caret, so it does not depend on
// the index order. With starts 10, 40 and 25 and the caret at 40 it goes to 25; before the first
// mark the caret stays.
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

// The writer is null until the first save or print, and a finished one is kept until the next
// begins.
bool TDetailF::isWriting() const { return writer_ && writer_->running(); }

bool TDetailF::SaveAs() {
  // startWriter deletes the previous writer, so a running one must be kept from reaching it. Print
  // checks the same.
  if (isWriting()) return false;
  int filterIndex = 0;
  const QString chosen = Dialogs::of(this).saveFile(
      this, QString(), QString(), qtFilters(QString::fromLatin1(kTextSaveFilter)), filterIndex);
  if (chosen.isEmpty()) return false;
  // The chosen filter's index decides, with the typed name, what withSaveExtension returns.
  startWriter(detailSaveSteps(withSaveExtension(chosen, filterIndex)));
  // True says that writing has begun; whether it succeeded comes later through writeFinished.
  return true;
}

void TDetailF::Print() {
  if (isWriting()) return;
  // Shared so that it can pass to the writing steps, which go on using it after this method has
  // returned.
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(windowTitle());
  if (!Dialogs::of(this).choosePrinter(this, *printer, 1, 9999, false)) return;
  startWriter(detailPrintSteps(std::move(printer)));
}

void TDetailF::startWriter(std::unique_ptr<DetailWriter::Steps> steps) {
  delete writer_;
  // The marked text is fetched here, on the window's thread, before the writer starts.
  writer_ = new DetailWriter(TextArea->markedText(), std::move(steps), this, this);
  connect(writer_, &DetailWriter::finished, this, [this](bool written, const QString& error) {
    // A write that ends without an error text, as a cancelled one does, shows no message. Either
    // way writeFinished follows, after any message has been dealt with.
    if (!written && !error.isEmpty()) Dialogs::of(this).showMessage(this, error);
    emit writeFinished(written);
  });
  writer_->start();
}

}  // namespace quillon
