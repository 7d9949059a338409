#include "views/Dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace quillon {

namespace {

constexpr const char* kAnchorName = "quillonDialogsAnchor";

// Lives as a child of what the dialogs are attached to; a QPointer, so that dialogs
// that go first leave no dangling pointer behind.
class DialogsAnchor : public QObject {
 public:
  // Being a child of owner, the anchor is deleted along with it; the object name is what anchorOf
  // searches for.
  DialogsAnchor(Dialogs* dialogs, QObject* owner) : QObject(owner), dialogs(dialogs) {
    setObjectName(QString::fromLatin1(kAnchorName));
  }
  QPointer<Dialogs> dialogs;
};

// Looks at direct children only, as the climb through the parents is left to find. The static_cast
// is decided by the name alone, so no other kind of object may carry kAnchorName.
DialogsAnchor* anchorOf(const QObject* object) {
  for (QObject* child : object->children())
    if (child->objectName() == QLatin1String(kAnchorName))
      return static_cast<DialogsAnchor*>(child);
  return nullptr;
}

// What a window gets when nobody attached dialogs: a logged Cancel for everything, so a
// forgotten attachment shows in the log instead of blocking on a box.
class MissingDialogs : public Dialogs {
 public:
  int ask(QWidget*, int, const QString& text) override { return missing(text); }
  void showError(QWidget*, const QString& text) override { missing(text); }
  // missing() returns kAnswerCancel, so the comparison logs the question and yields false in one
  // go.
  bool warnYesNo(QWidget*, const QString& text) override { return missing(text) == kAnswerYes; }
  QString selectDirectory(QWidget*, const QString&) override { return none(); }
  QString openFile(QWidget*, const QString&, const QString&, const QString&) override {
    return none();
  }
  QString saveFile(QWidget*, const QString&, const QString&, const QStringList&, int&) override {
    return none();
  }
  QString saveProjectAs(QWidget*, const QString&) override { return none(); }
  // none() logs and returns a null QString, so !isNull() is false; the other bool choosers below
  // decline the same way, leaving their output arguments untouched.
  bool choosePrinter(QWidget*, QPrinter&, int, int, bool) override { return !none().isNull(); }
  bool openUrl(QWidget*, const QUrl& url) override { return missing(url.toString()) == kAnswerYes; }
  WordDlgResult addWord(QWidget*, int, const WordDefaults&) override { return {false, {}}; }
  WordDlgResult editWord(QWidget*, int, const TWordObj& rule) override { return {false, rule}; }
  bool hexData(QWidget*, TString&) override { return !none().isNull(); }
  int runModal(QDialog& dialog) override {
    missing(dialog.windowTitle());
    return QDialog::Rejected;
  }
  bool fileFormat(QWidget*, FileFormatScope&) override { return !none().isNull(); }
  bool newSource(QWidget*, const std::string&, int, const SourceDefaults&,
                 std::vector<std::string>&) override {
    return !none().isNull();
  }
  bool editSource(QWidget*, const std::string&, int, const SourceDefaults&,
                  TSrcFileSelRec&) override {
    return !none().isNull();
  }
  bool importFiles(QWidget*, const std::vector<std::string>&, int, const std::string&,
                   const SourceDefaults&, std::vector<std::string>&) override {
    return !none().isNull();
  }
  bool searchProperties(QWidget*, SourceFilters&) override { return !none().isNull(); }
  void showOptions(QWidget*, TAppDefRec&) override { missing(QStringLiteral("the options")); }
  void showAbout(QWidget*) override { missing(QStringLiteral("the about box")); }
  bool removedFiles(QWidget*, TFoundFileList&, TSysImageList*, int) override {
    return !none().isNull();
  }

 private:
  static int missing(const QString& text) {
    qCritical("No dialogs are attached to this window; \"%s\" was answered Cancel.",
              qPrintable(text));
    return kAnswerCancel;
  }
  static QString none() {
    missing(QStringLiteral("a chooser"));
    return QString();
  }
};

}  // namespace

void Dialogs::attachTo(QObject* target) {
  if (!target) return;
  // Attaching again redirects the existing anchor. A second anchor would go unnoticed, since
  // anchorOf stops at the first match.
  if (DialogsAnchor* anchor = anchorOf(target)) {
    anchor->dialogs = this;
    return;
  }
  new DialogsAnchor(this, target);
}

Dialogs* Dialogs::find(const QObject* object) {
  // An anchor whose dialogs were deleted is passed over and the climb goes on: a window with such
  // an anchor gets its parent's dialogs, or else the application's.
  for (const QObject* o = object; o; o = o->parent())
    if (DialogsAnchor* anchor = anchorOf(o); anchor && anchor->dialogs) return anchor->dialogs;
  // The application object is not a parent of the widgets, so the climb does not reach it.
  if (QCoreApplication* app = QCoreApplication::instance())
    if (DialogsAnchor* anchor = anchorOf(app); anchor && anchor->dialogs) return anchor->dialogs;
  return nullptr;
}

Dialogs& Dialogs::of(const QWidget* widget) {
  if (Dialogs* found = find(widget)) return *found;
  // Static because a reference to it is handed out; it is made at the first need and shared by all
  // callers.
  static MissingDialogs missing;
  return missing;
}

// Only messages are rerouted; AskDialog stays as inherited from WindowQuestions.
void WindowErrors::ShowMessageText(const QString& text) { dialogs().showError(window(), text); }

}  // namespace quillon
