#pragma once
// The command line: its parser (switches long and short, file and project arguments,
// the error lines) and RunCommandLine, which opens project files and builds and starts
// one job from the file arguments. QtCore only: the windows it opens sit behind
// CommandLineHost, which the main window and the hidden run implement.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/JobModel.h"

namespace quillon {

// The settings the parser starts from ("IncFilePtr", "ExcFilePtr", "DestDir",
// "MinFileSize", "MaxFileSize", "DateOption", "MinDate", "MaxDate").
struct CommandLineDefaults {
  QString incFilePtr = QStringLiteral("*.*");
  QString excFilePtr;
  QString destDir;
  int64_t minFileSize = 0;
  int64_t maxFileSize = 0;
  int dateOption = 0;
  double minDate = 0;
  double maxDate = 0;
  // Ours: the walk options of the settings.
  bool followLinks = false;
  bool skipBinary = false;
  bool skipHidden = false;
  bool useIgnoreFiles = false;
};

struct TAppDefRec;
// The defaults of a command-line job, from the settings record.
CommandLineDefaults commandLineDefaultsOf(const TAppDefRec& rec);

// The main window's command-line flags and output file names.
struct CommandLineFlags {
  bool StartSearchFlag = false;
  bool StartReplaceFlag = false;
  bool AutoCloseFlag = false;
  bool IgnoreErrorsFlag = false;
  bool HideFlag = false;
  bool InPlaceFlag = false;   // replacing the found files themselves is allowed
  bool NoBackupFlag = false;  // no numbered backups of the files copies replace
  QString UndoReplacePath;    // undo the replacement of this journal or folder
  // Ours, for scripts: results on standard output, outputs in UTF-8.
  bool PrintFilesFlag = false;
  bool PrintLinesFlag = false;
  bool Utf8OutputFlag = false;
  QString MatchedWordsFile;
  QString MatchedLinesFile;
  QString ReportFile;

  bool startFlag() const { return StartSearchFlag || StartReplaceFlag; }
  bool hiddenAndAutoClose() const { return AutoCloseFlag && HideFlag; }
};

// Argument state: none yet, a switch or file seen, a project file seen.
inline constexpr int kArgStateNone = 0;
inline constexpr int kArgStateFile = 1;
inline constexpr int kArgStateProject = -1;

// Everything the parser collects.
struct CommandLineState {
  QString includeMasks;
  QString excludeMasks;
  QString destDir;
  bool destDirGiven = false;  // -DESTDIR was on the command line
  int64_t minSize = 0;
  int64_t maxSize = 0;
  int dateOption = 0;
  double fromDate = 0;
  double toDate = 0;
  bool subDirs = false;
  bool followLinks = false;
  bool skipBinary = false;
  bool skipHidden = false;
  bool useIgnoreFiles = false;
  QString searchText;
  QString subMatchText;
  QString replaceText;
  bool caseSens = false;
  bool keepCase = false;
  bool regEx = false;  // read only by the 8-bit build
  bool wholeWords = false;
  bool onceInFile = false;          // STOPAFTERFIRSTFOUND
  bool stopAfterFirstFile = false;  // STOPAFTERMATCHALL
  QString codePage;                 // CODEPAGE: an ICU name; empty: the settings' one
  QStringList ErrorLines;
  // Unknown switches: named on standard error, the run goes on.
  QStringList WarningLines;
  QStringList FileArgs;
  QString ProjectArgs;  // each project file followed by ";"
  int projectCount = 0;
  int argState = kArgStateNone;
  CommandLineFlags flags;

  // ProjectArgs split back into its names.
  QStringList projectFiles() const;
};

inline const char* const kFileParamRequired = "-Error:File or Directory parameter required.";
// A hidden replacement never guesses where its copies go.
inline const char* const kHiddenReplaceNeedsDest =
    "-Error:Replacing without a window needs the destination: -DESTDIR=folder for the "
    "changed copies, or -INPLACE to replace the found files themselves.\r\n";
// Ends the switches: what follows is taken as files, directories and projects.
inline const char* const kEndOfSwitches = "--";

// argv[1..argc) as the parser reads them: each in the system code page, without loss
// (a byte the code page does not know becomes U+DC00 + byte and maps back to itself).
QStringList commandLineArguments(int argc, char** argv);
// Text on standard error in the code page, lines ended by LF; a line end is added.
void printToStandardError(const QString& text);

// Reads the arguments (without the program name). Defaults fill the state first.
CommandLineState parseCommandLine(const QStringList& args, const CommandLineDefaults& defaults);

// One line per switch: long and short name, value, what it does.
QString commandLineSwitchList();

// True when an argument before "--", trimmed and upper-cased, is "-HIDE" or "-H".
bool HideSwitchPrescan(const QStringList& args);

// Reads a CDMAFTER / CDMBEFORE value: day, month, four-digit year, as "GGAAYYYY"
// (digits only) or with any separators between the three numbers. 0 when unreadable.
double readCommandLineDate(const QString& text);

// The source row (SourceRow form, eleven fields) of one file argument, with the
// destination already chosen.
std::string sourceRowForArgument(const QString& arg, const CommandLineState& state,
                                 const QString& destDir);

// Empty when a file argument names a regular file or a directory; else the error line
// (the name does not exist or cannot be read, or is a FIFO or a device), so that a script
// with a wrong name gets an error instead of "no file matched".
QString sourceArgumentError(const QString& arg);

// The one rule the file arguments' job gets.
TWordObj ruleFromCommandLine(const CommandLineState& state);

// The job mode of the file arguments' job.
int modeFromCommandLine(const CommandLineState& state);

// A project window as the command line drives it.
class CommandLineProject {
 public:
  virtual ~CommandLineProject() = default;
  virtual int mode() const = 0;
  virtual void setStartReplaceFlag(bool on) = 0;
  // Imports source rows (the SourceRow form) into the job.
  virtual void applySourceRows(const std::vector<std::string>& rows) = 0;
  virtual bool addWordRule(const TWordObj& rule) = 0;
  // Presses Single Search (modes 1 and 2) or Multi Search (modes 3 and 4).
  virtual void pressSearch() = 0;
  virtual void setShown(bool shown) = 0;
};

// Filled by the import dialog for the file arguments when no start switch was given.
struct ImportDialogRequest {
  QStringList paths;
  int mode = 0;
  CommandLineState state;
  QString settingsDestDir;
};

// The main window's side of the command line.
class CommandLineHost {
 public:
  virtual ~CommandLineHost() = default;
  virtual CommandLineFlags& flags() = 0;
  // The current ProjectCounter; nextProjectCounter() increments it first.
  virtual int projectCounter() const = 0;
  virtual int nextProjectCounter() = 0;
  // A project window for a project file: caption "New Project<n>", ProjectFileName set and
  // the file read. Null when no window could be made.
  virtual CommandLineProject* openProjectWindow(const QString& fileName,
                                                const QString& caption) = 0;
  // A new project window of the mode, shown, with the caption.
  virtual CommandLineProject* newProjectWindow(int mode, const QString& caption) = 0;
  // The import dialog; fills rows and returns true when it ended with OK. Hosts without
  // windows return false.
  virtual bool showImportFilesDlg(const ImportDialogRequest& request,
                                  std::vector<std::string>& rows) = 0;
  // All error lines joined, in one error box (or on standard error).
  virtual void showErrorLines(const QString& text) = 0;
  // The warnings (unknown switches), joined; standard error unless the host says otherwise.
  virtual void showWarningLines(const QString& text);
  virtual void hideMainWindow() = 0;
};

// The whole flow: parse, open and start the project files, build and start the job of the
// file arguments, report the errors. Returns the parser state.
CommandLineState RunCommandLine(const QStringList& args, const CommandLineDefaults& defaults,
                                CommandLineHost& host);

}  // namespace quillon
