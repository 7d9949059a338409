/*
 * Holds one project window's job as plain values and moves it between three forms: the fields of
 * the single search page, the lists Words and Sources that job() hands to the engine, and the
 * lines of a project file. Page fields count only once takeSingleRuleFromPage() has made a rule of
 * them; saving does that itself, job() does not. Reading feeds word lines to AddWordRule() and
 * source lines to ApplySourceRows(). Both can mark the document modified, so a successful save and
 * each read clear the mark afterwards.
 */
#include "project/ProjectDocument.h"

#include <QFileInfo>
#include <atomic>
#include <map>
#include <utility>

#include "engine/BuildNames.h"
#include "engine/CodePage.h"
#include "project/ByteTableEscape.h"
#include "project/ProjectFile.h"
#include "project/QtTextConvert.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"

namespace quillon {

namespace {

// Atomic, so documents created on different threads still get different numbers.
std::atomic<int> gNextWindowNumber{1};

const char kMsgMultiSearchQuestion[] =
    "This operation requires multi search system. Do yow want to continue?";
const char kMsgCannotRead[] = "The file can not be reading ($filename).";
const char kMsgBadFormat[] = "Bad file format !";
const char kMsgVersionQuestion[] = "File version error. Do you want to continue?";

bool isYes(int answer) { return answer == kAnswerYes || answer == kAnswerYesAll; }
bool isNo(int answer) { return answer == kAnswerNo || answer == kAnswerNoAll; }

bool hasLineBreak(TStringView t) {
  return t.find(TChar('\r')) != t.npos || t.find(TChar('\n')) != t.npos;
}

// Folds only A to Z of the line, so prefix must be given in lower case: a capital in it would
// never match.
bool startsWithNoCase(TStringView line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    TChar c = line[i];
    if (c >= TChar('A') && c <= TChar('Z')) c = TChar(c - 'A' + 'a');
    if (c != TChar(prefix[i])) return false;
  }
  return true;
}

// What the single page's source field shows for a source.
TString sourceFieldText(const TSrcFileSelRec& s) {
  // Kind 'F' with path "/a" and masks "x.txt" shows as "/a/x.txt"; another kind with "/a/", "*.c"
  // and "*.o" shows as "/a/ +(*.c) -(*.o) /Sub Dirs=Y".
  if (s.SourceKind == 'F') {
    TString t = s.SourcePath;
    if (!t.empty() && t.back() != TChar('/')) t.push_back(TChar('/'));
    return t + s.IncludeMasks;
  }
  return s.SourcePath + T(" +(") + s.IncludeMasks + T(") -(") + s.ExcludeMasks +
         T(") /Sub Dirs=") + TString(1, TChar(s.SubDirs));
}

// Texts, boxes and group of `to` stay as they are. A new scope field has to be added here, or it
// is lost when the page's rule is rebuilt.
void copyScope(const TWordObj& from, TWordObj& to) {
  to.FileFormatKind = from.FileFormatKind;
  to.RangeFirst = from.RangeFirst;
  to.RangeFirst2 = from.RangeFirst2;
  to.RangeLast = from.RangeLast;
  to.RangeLast2 = from.RangeLast2;
  to.CsvSeparator = from.CsvSeparator;
}

}  // namespace

ProjectDocument::ProjectDocument(const TAppDefRec& settings, UserDialogs& dialogs, QObject* parent)
    : QObject(parent), settings_(settings), dialogs_(dialogs), windowNumber_(gNextWindowNumber++) {
  SinglePage.caseSens = settings.CaseSensChk;
  SinglePage.keepCase = settings.KeepCaseDefault;
  SinglePage.regExUse = settings.RegExUseChk;
  SinglePage.onMatchedIndex = 0;
  SinglePage.destDir = settings.DestDir;
  DefaultDestDir = settings.DestDir;
}

ProjectDocument::~ProjectDocument() = default;

void ProjectDocument::setMode(int mode) {
  if (mode < 0 || mode > kModeMultiReplace) return;
  mode_ = mode;
  emit modeChanged(mode);
}

void ProjectDocument::setModified(bool modified) {
  ModifiedMark = modified;
  emit modifiedChanged(modified);
}

void ProjectDocument::setTitle(const QString& title) {
  Title = title;
  emit titleChanged(title);
}

SearchJob ProjectDocument::job() const {
  SearchJob j;
  j.mode = mode_;
  j.words = Words;
  j.sources = Sources;
  return j;
}

// `rule` must not refer to an element of Words: in a single mode clear() destroys that element
// before the rule is copied.
bool ProjectDocument::AddWordRule(const TWordObj& rule) {
  if (rule.SearchText.empty()) return false;
  if (isSingleMode(mode_)) {
    Words.clear();
    Words.push_back(rule);
    SinglePage.searchText = rule.SearchText;
    SinglePage.subMatchText = rule.SubMatchText;
    SinglePage.replaceText = rule.ReplaceText;
    SinglePage.caseSens = rule.CaseSens;
    SinglePage.keepCase = rule.KeepCaseSens;
    SinglePage.wholeWords = rule.WholeWords;
    SinglePage.regExUse = rule.RegExUse;
    // Two flags become one item of the choice. The case with both set must come first, or one of
    // the single tests would take it. takeSingleRuleFromPage() does the reverse.
    if (rule.OnceInFile && rule.StopAfterFirstFile)
      SinglePage.onMatchedIndex = kOnMatchedOnceAndStop;
    else if (rule.OnceInFile)
      SinglePage.onMatchedIndex = kOnMatchedOnceInFile;
    else if (rule.StopAfterFirstFile)
      SinglePage.onMatchedIndex = kOnMatchedStopAfterFirstFile;
    else
      SinglePage.onMatchedIndex = kOnMatchedContinue;
    emit singlePageChanged();
  } else {
    // Multi modes, and a window whose file named no mode: keep every rule.
    Words.push_back(rule);
  }
  emit wordsChanged();
  setModified(true);
  return true;
}

void ProjectDocument::takeSingleDestinationFromPage() {
  if (mode_ != kModeSingleReplace || Sources.size() != 1 || !SinglePage.destTyped ||
      SinglePage.destDir.empty())
    return;
  TString dest = SinglePage.destDir;
  // Compared with the slash added: a typed "/out" equals a stored "/out/", so calling this again
  // neither marks the document modified nor signals. The page keeps the text as typed.
  if (dest.back() != TChar('/')) dest.push_back(TChar('/'));
  if (Sources.front().DestDir == dest) return;
  Sources.front().DestDir = dest;
  setModified(true);
  emit sourcesChanged();
}

bool ProjectDocument::takeSingleRuleFromPage() {
  takeSingleDestinationFromPage();
  TWordObj r;
  r.SearchText = SinglePage.searchText;
  r.SubMatchText = SinglePage.subMatchText;
  r.ReplaceText = SinglePage.replaceText;
  r.CaseSens = SinglePage.caseSens;
  r.KeepCaseSens = SinglePage.keepCase;
  r.RegExUse = SinglePage.regExUse;
  r.WholeWords = SinglePage.wholeWords;
  int item = SinglePage.onMatchedIndex;
  r.OnceInFile = item == kOnMatchedOnceInFile || item == kOnMatchedOnceAndStop;
  r.StopAfterFirstFile = item == kOnMatchedStopAfterFirstFile || item == kOnMatchedOnceAndStop;
  r.GroupNo = 0;
  // Read before AddWordRule() clears Words, since the scope lives in the rule about to be
  // replaced.
  copyScope(singlePageScope(), r);
  if (r.SearchText.empty()) {
    // An emptied search box is no rule: the previous one must neither run nor be saved
    // in its place. Its scope waits for the next text.
    if (isSingleMode(mode_) && !Words.empty()) {
      // Saved before clear(), as Words.front() is gone after it; singlePageScope() then falls back
      // to singleScope_.
      copyScope(Words.front(), singleScope_);
      Words.clear();
      emit wordsChanged();
    }
    return false;
  }
  return AddWordRule(r);
}

TWordObj ProjectDocument::singlePageScope() const {
  TWordObj out;
  copyScope(Words.empty() ? singleScope_ : Words.front(), out);
  return out;
}

void ProjectDocument::setSinglePageScope(const TWordObj& scope) {
  copyScope(scope, Words.empty() ? singleScope_ : Words.front());
}

bool ProjectDocument::ApplySourceRows(std::vector<std::string> rows) {
  if (isSingleMode(mode_) && rows.size() >= 2) {
    int answer = dialogs_.AskDialog(kAskYesNoCancel, QString::fromLatin1(kMsgMultiSearchQuestion));
    if (isYes(answer)) {
      // The order matters: while the mode is still single, the page's rule replaces the old one.
      // After setMode(), AddWordRule() would append it and the rule would be there twice.
      takeSingleRuleFromPage();
      setMode(mode_ + 2);
      emit showPageRequested(kPageFileSelectionList);
    } else if (isNo(answer)) {
      rows.resize(1);
    } else {
      return false;
    }
  }
  // Tested again because a yes has just changed the mode. In a single mode the row replaces the
  // old source; the loop below then finds its key and stores it once more.
  if (isSingleMode(mode_) && !rows.empty()) {
    Sources.clear();
    Sources.push_back(readSourceRow(rows.front()));
    SinglePage.sourceText = sourceFieldText(Sources.front());
    SinglePage.destDir = Sources.front().DestDir;
    SinglePage.destTyped = false;
    emit singlePageChanged();
  }
  // The first source with the same path and include patterns takes a row's fields;
  // an index keeps long lists from being searched once per row.
  std::map<std::pair<TString, TString>, size_t> index;
  // Runs backwards so that the lowest index is written last and wins: with equal keys at 1 and 4,
  // the map ends up holding 1.
  for (size_t i = Sources.size(); i-- > 0;) index[{Sources[i].SourcePath, Sources[i].IncludeMasks}] = i;
  for (const std::string& row : rows) {
    TSrcFileSelRec src = readSourceRow(row);
    // For a new key the stored value is the position push_back() is about to fill. Two new rows
    // with one key thus leave one source, with the fields of the second.
    auto [it, added] = index.try_emplace({src.SourcePath, src.IncludeMasks}, Sources.size());
    if (added) {
      Sources.push_back(std::move(src));
    } else {
      Sources[it->second] = std::move(src);
    }
  }
  if (!rows.empty()) setModified(true);
  emit sourcesChanged();
  return true;
}

bool ProjectDocument::ApplySourceRows(const QStringList& rows) {
  std::vector<std::string> bytes;
  bytes.reserve(static_cast<size_t>(rows.size()));
  for (const QString& r : rows) bytes.push_back(toCodePageBytes(toTString(r)));
  return ApplySourceRows(std::move(bytes));
}

// Not a plain read: it can change Words, Sources and the modified mark by taking over what the
// page shows.
std::vector<TString> ProjectDocument::buildProjectLines() {
  // The source line below must carry the destination the page shows.
  takeSingleDestinationFromPage();
  std::vector<TString> lines;
  lines.push_back(projectMagicLine());
  lines.push_back(T(kProjectFileVersion));
  lines.push_back(T("Type=") + modeName(mode_));
  if (isReplaceMode(mode_)) {
    TString dest = mode_ == kModeSingleReplace ? SinglePage.destDir : DefaultDestDir;
    // A line break would end the line early and turn the rest into lines of their own.
    size_t cut = dest.find_first_of(T("\r\n"));
    if (cut != dest.npos) dest.resize(cut);
    lines.push_back(T(kDestinationLinePrefix) + dest);
  }
  lines.push_back(T(kFileListHeader));
  for (const TSrcFileSelRec& s : Sources) lines.push_back(formatSourceLine(s));
  lines.push_back(T(kWordListHeader));
  // Must come before the loop, so that the file gets the text now on the page and not the rule of
  // an earlier call.
  if (isSingleMode(mode_)) takeSingleRuleFromPage();
  for (const TWordObj& w : Words) {
    if (!w.SearchText.empty()) lines.push_back(formatWordLine(w, mode_));
  }
  std::vector<TString> removed;
  if (Results.empty()) {
    // No run since the file was read: keep the names it listed.
    for (const std::string& n : RemovedNames) removed.push_back(fromUtf8(n));
  } else {
    for (const TFoundFileRec& r : Results) {
      if (r.Removed) removed.push_back(fromUtf8(r.fullPath));
    }
  }
  bool header = false;
  for (TString& n : removed) {
    if (hasLineBreak(n)) continue;  // cannot be one line; it would be read as others
    if (!header) lines.push_back(T(kRemovedFilesHeader));
    header = true;
    lines.push_back(std::move(n));
  }
  return lines;
}

bool ProjectDocument::WriteProjectFile() {
  std::vector<TString> lines = buildProjectLines();
  const bool ok = saveProjectLines(qStringToPath(ProjectFileName), lines);
  // A failed save stays silent, but the edits are not on disk: the project stays modified,
  // so closing still asks.
  if (ok) setModified(false);
  setTitle(ProjectFileName);
  return ok;
}

void ProjectDocument::ReadProjectFile() {
  std::vector<TString> lines;
  bool loaded = loadProjectLines(qStringToPath(ProjectFileName), lines);
  readLines(loaded, lines);
}

void ProjectDocument::ReadProjectData(std::string_view bytes) {
  readLines(true, decodeProjectLines(bytes));
}

void ProjectDocument::readLines(bool loaded, const std::vector<TString>& lines) {
  enum class Section { None, Files, Words, Removed };
  std::vector<std::string> rows;
  RemovedNames.clear();
  bool badFormat = false;

  if (!loaded) {
    QString msg = QString::fromLatin1(kMsgCannotRead);
    msg.replace(QLatin1String("$filename"), ProjectFileName);
    dialogs_.ShowMessageText(msg);
  } else {
    bool go = true;
    // Five is the least a file can have: magic, version, type and the two section headers. It also
    // makes lines[2] and lines[3] below valid to read.
    if (lines.size() < 5 || lines[0] != projectMagicLine()) {
      badFormat = true;
      go = false;
    } else if (lines[1] != T(kProjectFileVersion)) {
      go = isYes(dialogs_.AskDialog(kAskYesNoCancel, QString::fromLatin1(kMsgVersionQuestion)));
    } else if (lines[2].find(T("Type=")) == TString::npos) {
      badFormat = true;
      go = false;
    }
    if (go) {
      int fileMode = modeFromTypeLine(lines[2]);
      // A mode already chosen wins over the file's. parseWordLine() below still gets fileMode,
      // because the fields in a line follow the mode it was saved in.
      if (mode_ == 0 && fileMode != 0) setMode(fileMode);
      TString dest = settings_.DestDir;
      size_t first = 3;
      if (startsWithNoCase(lines[3], kDestinationLinePrefix)) {
        // Everything after the first "=": a destination may hold "=" itself.
        dest = lines[3].substr(lines[3].find(TChar('=')) + 1);
        first = 4;
      }
      SinglePage.destDir = dest;
      SinglePage.destTyped = false;
      DefaultDestDir = dest;
      emit singlePageChanged();

      Section section = Section::None;
      for (size_t i = first; i < lines.size(); ++i) {
        const TString& line = lines[i];
        if (line == T(kFileListHeader)) {
          section = Section::Files;
        } else if (line == T(kWordListHeader)) {
          section = Section::Words;
        } else if (line == T(kRemovedFilesHeader)) {
          section = Section::Removed;
        } else if (line.empty() && section != Section::Words) {
          // A blank line is no source and no file name.
        } else if (section == Section::Files) {
          rows.push_back(toCodePageBytes(line));
        } else if (section == Section::Words) {
          // A line whose search text comes out empty is refused and ends the reading, so lines
          // after it, removed names included, are not taken.
          if (!AddWordRule(parseWordLine(line, fileMode))) break;
        } else if (section == Section::Removed) {
          RemovedNames.push_back(toUtf8(line));
        }
      }
    }
  }

  // Handed over together once the mode is known. Two or more rows in a single mode ask the multi
  // search question here, and a cancel leaves the sources unchanged.
  ApplySourceRows(std::move(rows));
  emit wordsChanged();
  setModified(false);
  setTitle(ProjectFileName);
  if (badFormat) dialogs_.ShowMessageText(QString::fromLatin1(kMsgBadFormat));
}

QString projectFileExtension() { return QLatin1String(kProjectExtension); }

// Looks at the file name only: "/my.dir/job" gets the extension, while "v1.2" counts "2" as its
// suffix and stays.
QString withProjectExtension(const QString& name) {
  if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
  return name + projectFileExtension();
}

}  // namespace quillon
