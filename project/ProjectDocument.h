#pragma once
// The job of one project window without its widgets: mode, word rules, file sources,
// results, the single search page as plain values, the project file, and the
// operations that add rules and apply source rows. The window shows it and follows
// its signals; the hidden run drives it directly.

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"
#include "project/ResultRecord.h"

namespace quillon {

class UserDialogs;
struct TAppDefRec;

// The fields of the "Single Search" page.
struct SinglePageFields {
  TString sourceText;  // the read-only source field
  TString destDir;     // the destination field (shown in Single Replace)
  bool destTyped = false;  // the user typed in it since a source set it
  TString searchText;  // whole texts, line breaks included
  TString subMatchText;
  TString replaceText;
  bool caseSens = false;
  bool keepCase = false;
  bool wholeWords = false;
  bool regExUse = false;
  int onMatchedIndex = 0;  // 0..3 of the on-matched choice
};

// Page indexes of the project window, in their order.
enum ProjectPage {
  kPageSingleSearch = 0,
  kPageFileSelectionList = 1,
  kPageWords = 2,
  kPageControls = 3,
  kPageFileList = 4,
  kPageChange = 5,
  kPageReport = 6,
};

class ProjectDocument : public QObject {
  Q_OBJECT

 public:
  // settings and dialogs must outlive the document. The single page and both
  // destination fields take their defaults from settings.
  ProjectDocument(const TAppDefRec& settings, UserDialogs& dialogs, QObject* parent = nullptr);
  ~ProjectDocument() override;

  // 0 = none yet, 1..4 (kModeSingleSearch ...).
  int mode() const { return mode_; }
  // Sets the mode (0..4; others are ignored) and asks the window to lay its pages out
  // (modeChanged).
  void setMode(int mode);

  // Per-process sequence number, taken at creation; part of temporary file names.
  int windowNumber() const { return windowNumber_; }

  // Refuses (false) a rule with an empty SearchText. Multi modes (and a window without
  // a mode) append it; single modes make it the only rule and show it on the single
  // page. Sets ModifiedMark.
  bool AddWordRule(const TWordObj& rule);

  // The rule as the single search page gives it (texts, the four boxes and the
  // on-matched item; scope fields from singlePageScope()), handed to AddWordRule. An
  // empty search box in a single mode leaves no rule (false); its scope is kept.
  // In Single Replace the page's destination field becomes the source's destination
  // first (see takeSingleDestinationFromPage).
  bool takeSingleRuleFromPage();

  // Single Replace: a destination the user typed into the field (not empty) is where
  // the one source's changed copies go, also when it was typed after the source was
  // chosen.
  void takeSingleDestinationFromPage();

  // The single page's "File Format Options": those of its rule, or, while the page has
  // no rule (an empty search box), the ones kept for the next one. Only the scope fields
  // (FileFormatKind, the four ranges, CsvSeparator) of the rule given or returned count.
  TWordObj singlePageScope() const;
  void setSinglePageScope(const TWordObj& scope);

  // Turns source rows (byte-table or project-file escaped, see ByteTableEscape.h) into
  // file sources. In a single mode more than one row asks whether to turn the window
  // into a multi mode. Returns false when that question was cancelled.
  bool ApplySourceRows(std::vector<std::string> rows);
  // The same for rows held as Qt strings (each converted to the system code page).
  bool ApplySourceRows(const QStringList& rows);

  // Writes the job to ProjectFileName (temporary file in the same folder, then renamed
  // over the old one). Clears ModifiedMark and sets the title to ProjectFileName
  // whatever the result; true when the file was written.
  bool WriteProjectFile();
  // Reads ProjectFileName into the document; messages and the version question go
  // through the dialogs.
  void ReadProjectFile();
  // The same on the bytes of a file held in memory.
  void ReadProjectData(std::string_view bytes);
  // The lines WriteProjectFile saves (in a single mode it first takes the rule from the
  // single page).
  std::vector<TString> buildProjectLines();

  // The job the engine runs: mode, rules, sources.
  SearchJob job() const;

  const TAppDefRec& settings() const { return settings_; }
  UserDialogs& dialogs() const { return dialogs_; }

  // Sets ModifiedMark (and tells the window).
  void setModified(bool modified);
  void setTitle(const QString& title);

  // --- State the window shows and edits directly. After editing a list, call the
  // matching notify function so the window refreshes.
  std::vector<TWordObj> Words;          // row r of the word grid shows Words[r-1]
  std::vector<TSrcFileSelRec> Sources;  // row r of the source grid shows Sources[r-1]
  TFoundFileList Results;
  std::vector<std::string> RemovedNames;  // native full paths
  QString ProjectFileName;
  bool ModifiedMark = false;
  QString Title;
  SinglePageFields SinglePage;
  TString DefaultDestDir;  // the default destination field of the file selection page

  void notifyWordsChanged() { emit wordsChanged(); }
  void notifySourcesChanged() { emit sourcesChanged(); }
  void notifySinglePageChanged() { emit singlePageChanged(); }

 signals:
  // The mode changed: lay the pages out for it.
  void modeChanged(int mode);
  void wordsChanged();
  void sourcesChanged();
  void singlePageChanged();
  void titleChanged(const QString& title);
  void modifiedChanged(bool modified);
  // The document wants the window to show a page (ProjectPage).
  void showPageRequested(int page);

 private:
  void readLines(bool loaded, const std::vector<TString>& lines);

  const TAppDefRec& settings_;
  UserDialogs& dialogs_;
  TWordObj singleScope_;  // the single page's scope while it has no rule
  int mode_ = 0;
  int windowNumber_ = 0;
};

// ".uqvf" in the wide build, ".qvf" in the 8-bit build.
QString projectFileExtension();
// A name without extension gets the build's project extension.
QString withProjectExtension(const QString& name);

}  // namespace quillon
