#include "shell/startup/HiddenRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/BuildNames.h"
#include "engine/QText.h"
#include "project/ExtractedList.h"
#include "project/OutputFile.h"
#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/ReplaceAfterRun.h"
#include "project/ReplaceRun.h"
#include "project/ReplaceUndo.h"
#include "project/RunControl.h"
#include "project/RunReport.h"
#include "project/RunStart.h"
#include "project/UserDialogs.h"
#include "project/settings/AppSettings.h"
#include "shell/startup/CommandLine.h"
#include "shell/startup/ResultsPrinter.h"

#ifndef QUILLON_VERSION
#define QUILLON_VERSION "0.0.0"
#endif

namespace quillon {

namespace {

QStringList argsOf(int argc, char** argv) { return commandLineArguments(argc, argv); }

void printErr(const QString& text) { printToStandardError(text); }

// Message boxes become lines on standard error. A question has nobody to answer it: it
// is printed and answered "YES", the answer that goes on with the job.
class StderrDialogs : public UserDialogs {
 public:
  int errors = 0;
  int AskDialog(int kind, const QString& text) override {
    if (kind == kAskOk) {
      printErr(text);
      ++errors;
    } else {
      printErr(text + QStringLiteral(" [YES]"));
    }
    return kAnswerYes;
  }
};

// A file or folder the run could not read is an error for a script, as it is for grep:
// each is named on standard error, and the exit status says so even when other files
// matched. The report keeps its own lines for them.
int reportUnreadable(const RunControl& run) {
  int count = 0;
  for (const QString& entry : run.report()) {
    if (!entry.startsWith(QLatin1String("Can not reading file \""))) continue;
    printErr(QStringLiteral("-Error:") + entry);
    ++count;
  }
  for (const std::string& dir : run.counters().unreadableFolders) {
    printErr(QStringLiteral("-Error:The folder \"%1\" can not be read.")
                 .arg(QString::fromStdString(dir)));
    ++count;
  }
  return count;
}

bool wantsExtractedTexts(const CommandLineFlags& flags) {
  return !flags.MatchedWordsFile.isEmpty() || !flags.MatchedLinesFile.isEmpty();
}

// A project window without a window: the document and its run.
// Results that stay, still reachable, until the process ends.
void keepUntilExit(TFoundFileList&& results) {
  static auto* kept = new std::vector<TFoundFileList>;
  kept->push_back(std::move(results));
}

class HiddenProject : public CommandLineProject {
 public:
  HiddenProject(const TAppDefRec& settings, StderrDialogs& dialogs, const CommandLineFlags& flags)
      : doc(settings, dialogs),
        run(job, doc.Results, doc.RemovedNames, doc.windowNumber()),
        dialogs_(dialogs),
        flags_(flags) {
    RunSettings runSettings = toRunSettings(settings);
    // Nothing shows the matched words and lines here: each is kept for its file only.
    runSettings.extractWords = !flags.MatchedWordsFile.isEmpty();
    runSettings.extractLines = !flags.MatchedLinesFile.isEmpty();
    run.setSettings(runSettings);
    run.setViewerHidden(true);
    QObject::connect(&run, &RunControl::errorMessage, [this](const QString& t) {
      printErr(t);
      ++dialogs_.errors;
    });
    // Such a rule finds nothing; the run goes on for the others but ends as an error.
    run.setBrokenRulesHandler([this](const QStringList& lines) {
      for (const QString& line : lines) printErr(QStringLiteral("-Error:") + line);
      dialogs_.errors += int(lines.size());
      return true;
    });
  }

  int mode() const override { return doc.mode(); }
  void setStartReplaceFlag(bool on) override { startReplace = on; }
  void applySourceRows(const std::vector<std::string>& rows) override { doc.ApplySourceRows(rows); }
  bool addWordRule(const TWordObj& rule) override { return doc.AddWordRule(rule); }
  void pressSearch() override {
    // Without a window the extracted texts are only read for -EXWF and -EXLF.
    run.setKeepExtractedTexts(wantsExtractedTexts(flags_));
    started = startProjectRun(doc, run, job, isSingleMode(doc.mode()));
  }
  void setShown(bool) override {}

  ProjectDocument doc;
  SearchJob job;  // the job of the run, fixed while it runs
  RunControl run;
  ReplaceRun replace;  // after the run when startReplace is set (replace modes)
  bool startReplace = false;
  bool started = false;
  bool fromFileArgs = false;  // the job of the file arguments (not a project file)
  bool destDirGiven = false;  // ... with -DESTDIR

 private:
  StderrDialogs& dialogs_;
  const CommandLineFlags& flags_;
};

class HiddenHost : public CommandLineHost {
 public:
  HiddenHost(const TAppDefRec& settings, StderrDialogs& dialogs)
      : settings_(settings), dialogs_(dialogs) {}

  CommandLineFlags& flags() override { return flags_; }
  int projectCounter() const override { return counter_; }
  int nextProjectCounter() override { return ++counter_; }
  CommandLineProject* openProjectWindow(const QString& fileName, const QString& caption) override {
    // A FIFO or a device would never end as a project; it is named and left alone.
    struct stat st {};
    if (::stat(qStringToPath(fileName).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      printErr(QStringLiteral("-Error:\"%1\" is not a regular file.").arg(fileName));
      ++dialogs_.errors;
      return nullptr;
    }
    auto p = std::make_unique<HiddenProject>(settings_, dialogs_, flags_);
    p->doc.setTitle(caption);
    p->doc.ProjectFileName = fileName;
    p->doc.ReadProjectFile();
    projects.push_back(std::move(p));
    return projects.back().get();
  }
  CommandLineProject* newProjectWindow(int mode, const QString& caption) override {
    auto p = std::make_unique<HiddenProject>(settings_, dialogs_, flags_);
    p->fromFileArgs = true;
    p->doc.setMode(mode);
    p->doc.setTitle(caption);
    projects.push_back(std::move(p));
    return projects.back().get();
  }
  bool showImportFilesDlg(const ImportDialogRequest&, std::vector<std::string>&) override {
    return false;  // never asked: a hidden run always has a start switch
  }
  void showErrorLines(const QString& text) override {
    printErr(text);
    ++dialogs_.errors;
  }
  void hideMainWindow() override {}

  std::vector<std::unique_ptr<HiddenProject>> projects;

 private:
  const TAppDefRec& settings_;
  StderrDialogs& dialogs_;
  CommandLineFlags flags_;
  int counter_ = 0;
};

bool writeLines(const QString& name, const std::vector<TString>& lines, OutputEncoding encoding) {
  if (name.isEmpty()) return true;
  QString reason;
  if (writeTextListFile(name, lines, encoding, &reason)) return true;
  printErr(QStringLiteral("-Error:Can not write file \"%1\": %2.").arg(name, reason));
  return false;
}

bool writeLines(const QString& name, const ExtractedList& lines, OutputEncoding encoding) {
  if (name.isEmpty()) return true;
  QString reason;
  if (writeTextListFile(name, lines.size(), [&](size_t i) { return lines.line(i); }, encoding,
                        &reason))
    return true;
  printErr(QStringLiteral("-Error:Can not write file \"%1\": %2.").arg(name, reason));
  return false;
}

// The extracted lists of several runs as one (each line once); one run's list as it is.
const ExtractedList& mergedList(const std::vector<const ExtractedList*>& lists,
                                ExtractedList& merged) {
  if (lists.size() == 1) return *lists.front();
  for (const ExtractedList* list : lists)
    for (TStringView line : *list) merged.addLine(line);
  return merged;
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT stop the runs like the Stop button, so that the
// report is written and no converter is left behind; the handler only writes to a pipe.
// Without SA_RESTART a call the main thread is blocked in returns, so no wait outlasts
// a signal; a second signal ends the program at once.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
int gSignalPipe[2] = {-1, -1};
volatile sig_atomic_t gStopSignalCount = 0;

extern "C" void onStopSignal(int) {
  gStopSignalCount = gStopSignalCount + 1;
  if (gStopSignalCount > 1) ::_exit(kExitError);
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &c, 1);
}

class StopSignals {
 public:
  template <class F>
  explicit StopSignals(F onStop) {
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    gStopSignalCount = 0;
    notifier_ = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [onStop] {
      char buf[16];
      while (::read(gSignalPipe[0], buf, sizeof buf) > 0) {
      }
      onStop();
    });
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
      ::sigaction(kStopSignals[i], &sa, &old_[i]);
    }
    // Results go to a pipe a reader may close ("| head"): that ends the printing, not us.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &oldPipe_);
    installed_ = true;
  }
  ~StopSignals() {
    if (!installed_) return;
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
      ::sigaction(kStopSignals[i], &old_[i], nullptr);
    }
    ::sigaction(SIGPIPE, &oldPipe_, nullptr);
    notifier_.reset();
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
  }

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction old_[std::size(kStopSignals)] {};
  struct sigaction oldPipe_ {};
  bool installed_ = false;
};

}  // namespace

bool isHiddenRun(const QStringList& args) {
  if (!HideSwitchPrescan(args)) return false;
  const CommandLineState s = parseCommandLine(args, {});
  return s.flags.AutoCloseFlag && s.flags.HideFlag &&
         (s.flags.startFlag() || !s.flags.UndoReplacePath.isEmpty());
}

bool isHiddenRun(int argc, char** argv) { return isHiddenRun(argsOf(argc, argv)); }

QString versionText() {
  return QStringLiteral("%1 %2\n").arg(QLatin1String(kProgramName),
                                        QStringLiteral(QUILLON_VERSION));
}

QString helpText() {
  const QString program = QLatin1String(kProgramName);
  const QString ext = QLatin1String(kProjectExtension);
  QString t;
  t += QStringLiteral("Usage: %1 [switches] [files or directories] [projects%2]\n\n")
           .arg(program, ext);
  t += QStringLiteral(
      "Searches the files and directories given for one search text, or opens and runs\n"
      "project files. Switches begin with \"-\"; a value follows \"=\" (-STX=text).\n"
      "Names match in any letter case.\n\n");
  t += commandLineSwitchList();
  t += QStringLiteral(
      "\nWith -STARTSEARCH (or -STARTREPLACE), -HIDE and -AUTOCLOSE no window is shown and no\n"
      "display is needed: errors go to standard error, the report and extracted files are\n"
      "written when every run has ended, and the exit status is 0 when some file matched,\n"
      "1 when none did, 2 on errors (a file or folder that can not be read is one, even\n"
      "beside matches, and is named on standard error).\n"
      "Replacing without a window needs -DESTDIR or -INPLACE; a file a copy overwrites is\n"
      "kept as name.~1~ (not with -NOBACKUP), and -UNDOREPLACE=folder with -HIDE and\n"
      "-AUTOCLOSE puts the files of the last replacement into that folder back.\n\n"
      "An unknown switch is named on standard error and the run goes on.\n\n"
      "  --                                 ends the switches: what follows are files,\n"
      "                                     directories and projects (a file \"-x.txt\")\n"
      "  --help                             this text\n"
      "  --version                          the program's version\n");
  return t;
}

std::optional<int> runInfoSwitch(const QStringList& args) {
  for (const QString& a : args) {
    const QString t = a.trimmed();
    if (t == QLatin1String(kEndOfSwitches)) break;  // what follows are names
    if (t == QLatin1String("--help")) {
      std::fputs(helpText().toLocal8Bit().constData(), stdout);
      return 0;
    }
    if (t == QLatin1String("--version")) {
      std::fputs(versionText().toLocal8Bit().constData(), stdout);
      return 0;
    }
  }
  return std::nullopt;
}

std::optional<int> runInfoSwitch(int argc, char** argv) {
  return runInfoSwitch(argsOf(argc, argv));
}

int runHidden(int argc, char** argv) {
  if (QCoreApplication::instance()) return runHidden(argsOf(argc, argv));
  QCoreApplication app(argc, argv);
  return runHidden(argsOf(argc, argv));
}

int runHidden(const QStringList& args) {
  std::unique_ptr<QCoreApplication> ownApp;
  static int argc = 1;
  static char name[] = "Quillon";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) ownApp = std::make_unique<QCoreApplication>(argc, argv);

  StderrDialogs dialogs;
  TAppDefRec settings;
  {
    std::unique_ptr<QSettings> store = openSettingsStore();
    if (store && !applyStoredCodePage(*store)) {
      printErr(QStringLiteral("-Warning:Unknown code page in the settings; the locale's is used."));
    }
    if (store) LoadDefaultSettings(settings, *store, &dialogs);
  }
  // A settings store that cannot be read leaves the defaults; the run goes on.
  dialogs.errors = 0;

  // -UNDOREPLACE alone: put the files of that replacement back, nothing else.
  {
    const CommandLineState undo = parseCommandLine(args, commandLineDefaultsOf(settings));
    if (!undo.flags.UndoReplacePath.isEmpty()) {
      const ReplaceUndoReport r = undoLastReplacement(undo.flags.UndoReplacePath);
      for (const QString& e : r.errorLines) printErr(e);
      std::vector<TString> report;
      for (const QString& line : r.reportLines) report.push_back(toTString(line));
      const bool written =
          writeLines(undo.flags.ReportFile, report,
                     undo.flags.Utf8OutputFlag ? OutputEncoding::Utf8 : OutputEncoding::Build);
      return r.ok() && written ? kExitMatched : kExitError;
    }
  }

  HiddenHost host(settings, dialogs);
  bool interrupted = false;
  StopSignals stopSignals([&] {
    interrupted = true;
    for (auto& p : host.projects) {
      p->run.stop();
      p->replace.cancel();
    }
  });
  const CommandLineState line = RunCommandLine(args, commandLineDefaultsOf(settings), host);
  for (auto& p : host.projects)
    if (p->fromFileArgs) p->destDirGiven = line.destDirGiven;
  // -DESTDIR says where the copies of the files and folders named on the command line go;
  // a project keeps the destinations of its own sources. Its copies would land somewhere
  // else than the folder the command line names, so such a project is searched but not
  // replaced, and the run is an error.
  if (line.destDirGiven) {
    for (auto& p : host.projects) {
      if (p->fromFileArgs || !p->startReplace) continue;
      p->startReplace = false;
      printErr(QStringLiteral("-Error:-DESTDIR is for the files and folders named on the command "
                              "line; the project \"%1\" keeps its own destinations, so nothing "
                              "of it is replaced.")
                   .arg(p->doc.ProjectFileName));
      ++dialogs.errors;
    }
  }
  // A source that is not there finds nothing; the others still run, but the run is an error.
  for (const QString& arg : line.FileArgs) {
    const QString error = sourceArgumentError(arg);
    if (error.isEmpty()) continue;
    printErr(error);
    ++dialogs.errors;
  }

  std::vector<HiddenProject*> started;
  for (auto& p : host.projects) {
    if (p->started) started.push_back(p.get());
  }
  if (started.empty()) {
    if (dialogs.errors == 0) {
      printErr(QStringLiteral(
          "-Error:Nothing was started: a search text and a file, directory or project are "
          "needed."));
    }
    return kExitError;
  }

  // Every run ends by itself (end of its files, a stop rule); wait for all of them, and
  // for the replacement that follows a run with -STARTREPLACE. The ends arrive from the
  // event loop, never before it runs.
  int ended = 0;
  auto oneEnded = [&] {
    if (++ended == int(started.size())) QCoreApplication::quit();
  };
  for (HiddenProject* p : started) {
    QObject::connect(&p->replace, &ReplaceRun::finished, [p, &oneEnded, &dialogs] {
      p->run.appendReport(p->replace.reportLines());
      for (const ReplaceFileOutcome& o : p->replace.outcomes()) {
        if (o.result.outcome != ReplaceOutcome::Failed) continue;
        printErr(QStringLiteral("-Error:Can not replace in \"%1\": %2")
                     .arg(QString::fromStdString(o.fullPath),
                          QString::fromStdString(o.result.reason)));
        ++dialogs.errors;
      }
      oneEnded();
    });
    QObject::connect(&p->run, &RunControl::runEnded, [p, &oneEnded, &interrupted, &host,
                                                      &settings] {
      ReplaceOptions options;
      options.sources = p->job.sources;
      // Nobody confirms: in place only when the command line says so (-INPLACE, or -DD
      // naming the files' own folder).
      options.allowInPlace = host.flags().InPlaceFlag || p->destDirGiven;
      options.keepBackups = settings.KeepBackups && !host.flags().NoBackupFlag;
      const bool replace =
          replacesAfterRun(p->startReplace && !interrupted, p->doc.mode(), p->run) &&
          startReplaceStage(p->replace, p->run, p->job, p->doc.Results, options);
      if (!replace) oneEnded();
    });
  }
  QCoreApplication::exec();
  for (HiddenProject* p : started) dialogs.errors += reportUnreadable(p->run);

  // One set of output files for all the runs, in the order they were started.
  const CommandLineFlags& flags = host.flags();
  std::vector<TString> report;
  std::vector<const ExtractedList*> wordLists, lineLists;
  bool matched = false;
  for (HiddenProject* p : started) {
    for (TString& line : reportFileLines(p->run.report())) report.push_back(std::move(line));
    wordLists.push_back(&p->run.extractedWords());
    lineLists.push_back(&p->run.extractedLines());
    matched = matched || p->run.counters().filesWithMatches > 0;
  }
  const OutputEncoding encoding =
      flags.Utf8OutputFlag ? OutputEncoding::Utf8 : OutputEncoding::Build;
  bool ok = writeLines(flags.ReportFile, report, encoding);
  ExtractedList mergedWords, mergedLines;
  ok = writeLines(flags.MatchedWordsFile, mergedList(wordLists, mergedWords), encoding) && ok;
  ok = writeLines(flags.MatchedLinesFile, mergedList(lineLists, mergedLines), encoding) && ok;
  // Standard output carries the results only, every run's in the order they were started.
  for (HiddenProject* p : started) {
    const std::string files = flags.PrintFilesFlag ? matchingFilesText(p->doc.Results) : std::string();
    // The lines go out file by file: a million of them are never one text in memory.
    const bool printed =
        writeResultsText(stdout, files) &&
        (!flags.PrintLinesFlag ||
         (printMatchingLines(stdout, p->doc.Results, p->run.settings().tempDir,
                             p->run.windowNumber()) &&
          (std::fflush(stdout) == 0 || errno == EPIPE)));
    if (!printed) {
      printErr(QStringLiteral("-Error:Can not write the results to standard output."));
      ok = false;
      break;
    }
  }
  // The records go with the process: freeing them one by one would only hold up the end
  // of a big run (a few milliseconds for 20,000 files).
  for (HiddenProject* p : started) keepUntilExit(std::move(p->doc.Results));
  if (!ok || dialogs.errors > 0 || interrupted) return kExitError;
  return matched ? kExitMatched : kExitNoMatch;
}

}  // namespace quillon
