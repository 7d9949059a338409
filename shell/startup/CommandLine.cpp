/*
 * Turns the program's arguments into a filled state and then into project windows and one job.
 * Each switch is looked up in a table and applied to the state, which starts from the settings'
 * defaults; other arguments are sorted into project files and sources. RunCommandLine parses
 * first, hands the flags to the host, opens the project files, then builds the job's source rows
 * and rule and presses the search. Errors are collected along the way and reported at the end, and
 * they hold back the start of the file arguments' job unless errors are ignored.
 */
#include "shell/startup/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/BuildNames.h"
#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "project/ByteTableEscape.h"
#include "project/QtTextConvert.h"
#include "project/RunControl.h"
#include "project/settings/AppSettings.h"

namespace quillon {

namespace {

// Links a row of kSwitches to its branch in applySwitch. A new switch needs an entry here, a row
// in the table and a case there.
enum class Sw {
  Subs,
  NoSubs,
  WordsFile,
  LinesFile,
  ReportFile,
  IncPtr,
  ExcPtr,
  SearchText,
  Case,
  NoCase,
  KeepCase,
  NoKeepCase,
  Regex,
  NoRegex,
  WordsOnly,
  StopFirstFound,
  StopMatchAll,
  SubMatch,
  ReplaceText,
  DestDir,
  DmAny,
  DmHour,
  DmToday,
  DmYesterday,
  DmWeek,
  DmMonth,
  DmYear,
  CdmAfter,
  CdmBefore,
  MinSize,
  MaxSize,
  IgnErr,
  StartSearch,
  StartReplace,
  AutoClose,
  Hide,
  InPlace,
  NoBackup,
  UndoReplace,
  // Ours, for scripts.
  PrintFiles,
  PrintLines,
  Utf8Output,
  FollowLinks,
  NoFollowLinks,
  SkipBinary,
  NoSkipBinary,
  SkipHidden,
  NoSkipHidden,
  IgnoreFiles,
  NoIgnoreFiles,
  CodePage,
  Scanners,
};

// Names are stored in upper case and without the dash, because findSwitch compares them with an
// upper-cased name exactly.
struct SwitchDef {
  const char* longName;
  const char* shortName;
  Sw id;
  const char* emptyError;  // null: an empty value is fine (or the switch takes none)
  const char* help;
};

// The row order is the order of the printed switch list. A help text that starts with "=" holds
// the value's form, two blanks and then the description; commandLineSwitchList splits it at those
// blanks. The error texts end in a line break because they are later joined with nothing between
// them.
const SwitchDef kSwitches[] = {
    {"SUBS", "S", Sw::Subs, nullptr, "walk sub-directories"},
    {"NOSUBS", "NS", Sw::NoSubs, nullptr, "do not walk sub-directories"},
    {"MATCHEDWORDSFILE", "EXWF", Sw::WordsFile, "-Error:Extracted Words File is empty.\r\n",
     "=file  write the extracted words there"},
    {"MATCHEDLINESFILE", "EXLF", Sw::LinesFile, "-Error:Extracted Lines File is empty.\r\n",
     "=file  write the extracted lines there"},
    {"REPORTFILE", "RF", Sw::ReportFile, "-Error:Report File is empty.\r\n",
     "=file  write the run's report there"},
    {"INCPTR", "IP", Sw::IncPtr, "-Error:Include File Patern is empty.\r\n",
     "=patterns  include file patterns (\";\"-separated)"},
    {"EXCPTR", "EP", Sw::ExcPtr, "-Error:Exclude File Patern is empty.\r\n",
     "=patterns  exclude file patterns"},
    {"SEARCHTEXT", "STX", Sw::SearchText, nullptr, "=text  the search text"},
    {"CASE", "C", Sw::Case, nullptr, "case-sensitive"},
    {"NOCASE", "NC", Sw::NoCase, nullptr, "not case-sensitive"},
    {"KEEPCASE", "KC", Sw::KeepCase, nullptr, "keep the case when replacing"},
    {"NOKEEPCASE", "NKC", Sw::NoKeepCase, nullptr, "do not keep the case"},
    {"REGEX", "RX", Sw::Regex, nullptr,
     "regular expression (8-bit build; the wide build always uses one)"},
    {"NOREGEX", "NRX", Sw::NoRegex, nullptr, "plain text (8-bit build)"},
    {"WORDSONLY", "WO", Sw::WordsOnly, nullptr, "whole words only"},
    {"STOPAFTERFIRSTFOUND", "SAMTHIS", Sw::StopFirstFound, nullptr,
     "the rule stops at its first match in a file"},
    {"STOPAFTERMATCHALL", "SAMALL", Sw::StopMatchAll, nullptr,
     "the run stops after the first file with a match"},
    {"SUBMATCHTEXT", "SMT", Sw::SubMatch, "-Error:Sub match text is empty.\r\n",
     "=text  the sub-match text"},
    {"REPLACETEXT", "RTX", Sw::ReplaceText, "-Error:New text is empty.\r\n",
     "=text  the replacement text (makes a replace job)"},
    {"DESTDIR", "DD", Sw::DestDir, "-Error:Destiation Directory is empty.\r\n",
     "=directory  destination directory"},
    {"DMANYTIME", "DMANY", Sw::DmAny, nullptr, "files modified any time"},
    {"DMWITHINANHOUR", "DMH", Sw::DmHour, nullptr, "modified within an hour"},
    {"DMTODAY", "DMD", Sw::DmToday, nullptr, "modified today"},
    {"DMYESTERDAY", "DMY", Sw::DmYesterday, nullptr, "modified yesterday"},
    {"DMTHISWEEK", "DMW", Sw::DmWeek, nullptr, "modified this week"},
    {"DMTHISMONTH", "DMM", Sw::DmMonth, nullptr, "modified this month"},
    {"DMTHISYEAR", "DMTY", Sw::DmYear, nullptr, "modified this year"},
    {"CDMAFTER", "CDMA", Sw::CdmAfter, "-Error:Custom File Modify Date (After) is empty.\r\n",
     "=DDMMYYYY  modified on or after the date"},
    {"CDMBEFORE", "CDMB", Sw::CdmBefore, "-Error:Custom File Modify Date (Before) is empty.\r\n",
     "=DDMMYYYY  modified on or before the date"},
    {"MINFILESIZE", "MIN", Sw::MinSize, "-Error:Custom file size (Minimum) is empty.\r\n",
     "=bytes  minimum file size"},
    {"MAXFILESIZE", "MAX", Sw::MaxSize, "-Error:Custom file size (Maximum) is empty.\r\n",
     "=bytes  maximum file size"},
    {"IGNERR", "IE", Sw::IgnErr, nullptr, "start even when switches had errors"},
    {"STARTSEARCH", "STS", Sw::StartSearch, nullptr, "start the search"},
    {"STARTREPLACE", "STR", Sw::StartReplace, nullptr, "start the search, then the replacement"},
    {"AUTOCLOSE", "AC", Sw::AutoClose, nullptr,
     "close when done (with -HIDE: run hidden and exit)"},
    {"HIDE", "H", Sw::Hide, nullptr, "show no window (with -AUTOCLOSE and a start switch)"},
    {"INPLACE", "IPL", Sw::InPlace, nullptr,
     "replace the found files themselves (a hidden replacement needs this or -DD)"},
    {"NOBACKUP", "NB", Sw::NoBackup, nullptr,
     "keep no numbered backup (name.~1~) of the files a replacement overwrites"},
    {"UNDOREPLACE", "UNDO", Sw::UndoReplace, "-Error:Undo journal is empty.\r\n",
     "=folder  undo the last replacement into the folder (or of the journal file)"},
    {"PRINTFILES", "PF", Sw::PrintFiles, nullptr,
     "hidden run: print each file with matches on standard output (UTF-8, LF)"},
    {"PRINTLINES", "PL", Sw::PrintLines, nullptr,
     "hidden run: print each matching line as path:line:text on standard output"},
    {"UTF8OUTPUT", "U8", Sw::Utf8Output, nullptr,
     "write -RF, -EXWF and -EXLF in UTF-8 instead of the program's own encoding"},
    {"FOLLOWLINKS", "FL", Sw::FollowLinks, nullptr,
     "enter links to folders (each folder is still walked once)"},
    {"NOFOLLOWLINKS", "NFL", Sw::NoFollowLinks, nullptr, "leave links to folders alone"},
    {"SKIPBINARY", "SB", Sw::SkipBinary, nullptr,
     "skip binary files (a NUL byte in the first block)"},
    {"NOSKIPBINARY", "NSB", Sw::NoSkipBinary, nullptr, "search binary files too"},
    {"SKIPHIDDEN", "SH", Sw::SkipHidden, nullptr,
     "skip hidden files and folders (names beginning with \".\")"},
    {"NOSKIPHIDDEN", "NSH", Sw::NoSkipHidden, nullptr, "search hidden files and folders too"},
    {"IGNOREFILES", "IGF", Sw::IgnoreFiles, nullptr,
     "skip what .gitignore and .ignore files exclude"},
    {"NOIGNOREFILES", "NIGF", Sw::NoIgnoreFiles, nullptr, "do not read .gitignore and .ignore"},
    {"CODEPAGE", "CP", Sw::CodePage, "-Error:Code page is empty.\r\n",
     "=name  read 8-bit text in this code page (ISO-8859-1, windows-1252, ...)"},
    {"SCANNERS", "SCN", Sw::Scanners, "-Error:Scanner count is empty.\r\n",
     "=n  files scanned at once (default: one per core)"},
};

// Takes the name without dash and value. For "-ns" the parser passes "NS", which matches the short
// name of NoSubs. Null means the switch is unknown.
const SwitchDef* findSwitch(const QString& upperName) {
  for (const SwitchDef& d : kSwitches) {
    if (upperName == QLatin1String(d.longName) || upperName == QLatin1String(d.shortName)) {
      return &d;
    }
  }
  return nullptr;
}

QString projectExtension() { return QLatin1String(kProjectExtension); }

// The text from the last dot of the file name part (empty when the name has no dot).
QString fileExtension(const QString& arg) {
  const qsizetype dot = arg.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = arg.lastIndexOf(QLatin1Char('/'));
  // A dot before the last slash belongs to a folder: in "a.b/file" the dot is at 1 and the slash
  // at 3, so the result is empty. Without a slash the index is -1 and any dot counts.
  if (dot < 0 || dot < slash) return {};
  return arg.mid(dot);
}

// A size as the lenient number reader takes it, but with at least one digit and nothing
// beyond digits, blanks and one decimal comma: "abc" or "-5" is no size.
bool isSizeNumber(const QString& value) {
  // The first character after leading blanks must be a digit, so "1 024" and "12,5" pass while
  // ",5" and an empty value do not.
  static const QRegularExpression kSize(QStringLiteral("^\\s*\\d[\\d ]*(,\\d*)?\\s*$"));
  return kSize.match(value).hasMatch();
}

// Meant for the two date and two size switches only; the default branch words the error for the
// maximum size.
QString badValueError(Sw id, const QString& value) {
  const char* what = "";
  switch (id) {
    case Sw::CdmAfter:
      what = "Custom File Modify Date (After) is not a date (DDMMYYYY)";
      break;
    case Sw::CdmBefore:
      what = "Custom File Modify Date (Before) is not a date (DDMMYYYY)";
      break;
    case Sw::MinSize:
      what = "Custom file size (Minimum) is not a number of bytes";
      break;
    default:
      what = "Custom file size (Maximum) is not a number of bytes";
      break;
  }
  // Both texts go into one arg call, so a "%1" typed inside the value is quoted as it is and not
  // filled in again.
  return QStringLiteral("-Error:%1: \"%2\".\r\n").arg(QLatin1String(what), value);
}

void applySwitch(const SwitchDef& d, const QString& value, CommandLineState& s) {
  // "-MIN" and "-MIN=" both arrive here with an empty value. Leaving before the switch keeps what
  // the state already holds, such as the settings' minimum size.
  if (d.emptyError && value.isEmpty()) {
    s.ErrorLines.append(QString::fromLatin1(d.emptyError));
    return;
  }
  CommandLineFlags& f = s.flags;
  // Switches are applied in the order typed, so the later one wins: "-S -NS" ends with subDirs
  // false.
  switch (d.id) {
    case Sw::Subs:
      s.subDirs = true;
      break;
    case Sw::NoSubs:
      s.subDirs = false;
      break;
    // Each of these pairs shares a branch: the comparison gives true for -FL and false for -NFL.
    // Either one overrides the value taken from the settings, which is why the negative form is
    // needed.
    case Sw::FollowLinks:
    case Sw::NoFollowLinks:
      s.followLinks = d.id == Sw::FollowLinks;
      break;
    case Sw::SkipBinary:
    case Sw::NoSkipBinary:
      s.skipBinary = d.id == Sw::SkipBinary;
      break;
    case Sw::SkipHidden:
    case Sw::NoSkipHidden:
      s.skipHidden = d.id == Sw::SkipHidden;
      break;
    case Sw::IgnoreFiles:
    case Sw::NoIgnoreFiles:
      s.useIgnoreFiles = d.id == Sw::IgnoreFiles;
      break;
    case Sw::WordsFile:
      f.MatchedWordsFile = value;
      break;
    case Sw::LinesFile:
      f.MatchedLinesFile = value;
      break;
    case Sw::ReportFile:
      f.ReportFile = value;
      break;
    case Sw::IncPtr:
      s.includeMasks = value;
      break;
    case Sw::ExcPtr:
      s.excludeMasks = value;
      break;
    case Sw::SearchText:
      s.searchText = value;
      break;
    case Sw::Case:
      s.caseSens = true;
      break;
    case Sw::NoCase:
      s.caseSens = false;
      break;
    case Sw::KeepCase:
      s.keepCase = true;
      break;
    case Sw::NoKeepCase:
      s.keepCase = false;
      break;
    case Sw::Regex:
      s.regEx = true;
      break;
    case Sw::NoRegex:
      s.regEx = false;
      break;
    case Sw::WordsOnly:
      s.wholeWords = true;
      break;
    case Sw::StopFirstFound:
      s.onceInFile = true;
      break;
    case Sw::StopMatchAll:
      s.stopAfterFirstFile = true;
      break;
    case Sw::SubMatch:
      s.subMatchText = value;
      break;
    case Sw::ReplaceText:
      s.replaceText = value;
      break;
    case Sw::DestDir:
      s.destDir = value;
      // destDir may already hold the settings' folder, so its content can't show whether the
      // switch was typed. RunCommandLine needs that difference for in-place runs and for hidden
      // replacements.
      s.destDirGiven = true;
      break;
    case Sw::DmAny:
      s.dateOption = 0;
      break;
    case Sw::DmHour:
      s.dateOption = 1;
      break;
    case Sw::DmToday:
      s.dateOption = 2;
      break;
    case Sw::DmYesterday:
      s.dateOption = 3;
      break;
    case Sw::DmWeek:
      s.dateOption = 4;
      break;
    case Sw::DmMonth:
      s.dateOption = 5;
      break;
    case Sw::DmYear:
      s.dateOption = 6;
      break;
    case Sw::CdmAfter:
    case Sw::CdmBefore: {
      // A date that cannot be read is an error, not "no date filter".
      const double date = readCommandLineDate(value);
      // Zero is the reader's mark for an unreadable date. Leaving here keeps the earlier date
      // option and both bounds untouched.
      if (date == 0) {
        s.ErrorLines.append(badValueError(d.id, value));
        break;
      }
      // Option 7 goes with the custom bounds. Each switch sets its own bound only, so after -CDMA
      // alone toDate is still the one from the settings. A later -DMANY puts the option back to 0
      // but leaves the bounds in the state.
      s.dateOption = 7;
      (d.id == Sw::CdmAfter ? s.fromDate : s.toDate) = date;
      break;
    }
    case Sw::MinSize:
    case Sw::MaxSize: {
      // Checked before the conversion, so a rejected value leaves the size limit as it was and
      // adds an error line.
      if (!isSizeNumber(value)) {
        s.ErrorLines.append(badValueError(d.id, value));
        break;
      }
      (d.id == Sw::MinSize ? s.minSize : s.maxSize) = LenientStrToInt(value.toStdString(), 0);
      break;
    }
    case Sw::IgnErr:
      f.IgnoreErrorsFlag = true;
      break;
    case Sw::Scanners:
      // Takes effect during parsing and is not recorded in the state. Calling parseCommandLine
      // with this switch therefore changes the scanner count even if no job is started afterwards.
      RunControl::setDefaultScannerCount(int(LenientStrToInt(value.toStdString(), 0)));
      break;
    case Sw::StartSearch:
      f.StartSearchFlag = true;
      break;
    case Sw::StartReplace:
      f.StartReplaceFlag = true;
      break;
    case Sw::AutoClose:
      f.AutoCloseFlag = true;
      break;
    case Sw::Hide:
      f.HideFlag = true;
      break;
    case Sw::InPlace:
      f.InPlaceFlag = true;
      break;
    case Sw::NoBackup:
      f.NoBackupFlag = true;
      break;
    case Sw::UndoReplace:
      f.UndoReplacePath = value;
      break;
    case Sw::PrintFiles:
      f.PrintFilesFlag = true;
      break;
    case Sw::PrintLines:
      f.PrintLinesFlag = true;
      break;
    case Sw::Utf8Output:
      f.Utf8OutputFlag = true;
      break;
    case Sw::CodePage:
      // Blanks around the name are dropped for both the check and the stored name. Nothing is
      // switched over yet: RunCommandLine sets the code page once all arguments are parsed.
      if (isKnownCodePage(value.trimmed().toStdString())) {
        s.codePage = value.trimmed();
      } else {
        s.ErrorLines.append(QStringLiteral("-Error:Unknown code page \"%1\".\r\n").arg(value));
      }
      break;
  }
}

// The argument made absolute from the current directory and cleaned ("a/./b", "a//b");
// the working directory's own bytes are used, so a folder not named in UTF-8 still works.
QString absoluteArgument(const QString& arg) {
  // cleanPath works on the text alone: it does not resolve links, and it drops a trailing slash.
  // Callers that need a folder path put the slash back with withTrailingSlash.
  if (arg.startsWith(QLatin1Char('/'))) return QDir::cleanPath(arg);
  std::string cwd;
  // Given a null buffer and size 0, getcwd allocates one of the needed length, which must be
  // released with free.
  if (char* c = ::getcwd(nullptr, 0)) {
    cwd = c;
    std::free(c);
  }
  return QDir::cleanPath(pathToQString(cwd) + QLatin1Char('/') + arg);
}

// An empty path stays empty. Adding a slash to it would turn "no folder given" into the root
// folder.
QString withTrailingSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// The folder an argument's files are found in: a file's folder, a folder itself.
// Asked by the argument's own bytes, as sourceRowForArgument does.
QString ownFolderOf(const QString& arg) {
  const QString absolute = absoluteArgument(arg);
  struct stat st {};
  // st is read only after stat succeeded. For a regular file "/a/b/c.txt" the text up to and
  // including the last slash is kept, "/a/b/". Anything else, a missing path included, is treated
  // as a folder.
  const bool isFile = ::stat(qStringToPath(absolute).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return withTrailingSlash(isFile ? absolute.left(absolute.lastIndexOf(QLatin1Char('/')) + 1)
                                  : absolute);
}

}  // namespace

QStringList commandLineArguments(int argc, char** argv) {
  QStringList args;
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i) {
    // The arguments' bytes in the code page, as the text loader reads a file: a byte the
    // code page does not know still arrives, and goes back out as the same byte.
    args.append(toQString(fromCodePageBytes(argv[i])));
  }
  return args;
}

void printToStandardError(const QString& text) {
  QString t = text;
  // The collected lines end in CR LF, as an error box takes them; the terminal gets LF alone.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  std::string bytes = toCodePageBytes(toTString(t));
  // kFileParamRequired, for one, has no line end of its own. The empty test comes first because
  // back() must not be called on an empty string.
  if (bytes.empty() || bytes.back() != '\n') bytes += '\n';
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

void CommandLineHost::showWarningLines(const QString& text) { printToStandardError(text); }

QString commandLineSwitchList() {
  QString out;
  for (const SwitchDef& d : kSwitches) {
    QString names =
        QStringLiteral("  -%1, -%2").arg(QLatin1String(d.longName), QLatin1String(d.shortName));
    QString help = QString::fromLatin1(d.help);
    if (help.startsWith(QLatin1Char('='))) {
      // For "=file  write the run's report there" the gap is at 5: "=file" joins the names, and
      // the description starts at 7, behind the two blanks.
      const qsizetype gap = help.indexOf(QStringLiteral("  "));
      names += help.left(gap);
      help = help.mid(gap + 2);
    }
    // leftJustified pads short names to 34 characters and does not cut longer ones, so a long
    // switch name would only push its help text to the right.
    out += names.leftJustified(34) + QLatin1Char(' ') + help + QLatin1Char('\n');
  }
  return out;
}

QStringList CommandLineState::projectFiles() const {
  // Each name was stored with a ";" behind it, so "a;b;" would split into three parts; skipping
  // empty ones leaves the two names.
  QStringList names = ProjectArgs.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  return names;
}

double readCommandLineDate(const QString& text) {
  const QString t = text.trimmed();
  int day = 0, month = 0, year = 0;
  // "05032024" is split by position into 05, 03 and 2024, which is 5 March 2024. This form needs
  // all eight digits.
  static const QRegularExpression kPacked(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
  // Takes "5.3.2024" or "5 / 3 / 2024": one or two digits for day and month, with at least one
  // non-digit between the numbers. It is tried only when the packed form fails.
  static const QRegularExpression kSeparated(
      QStringLiteral("^(\\d{1,2})\\D+(\\d{1,2})\\D+(\\d{4})$"));
  QRegularExpressionMatch m = kPacked.match(t);
  if (!m.hasMatch()) m = kSeparated.match(t);
  if (!m.hasMatch()) return 0;
  day = m.captured(1).toInt();
  month = m.captured(2).toInt();
  year = m.captured(3).toInt();
  // The month has to be checked before it is used as an index into kDays below.
  if (month < 1 || month > 12 || day < 1 || year < 1) return 0;
  // February stands here with its leap-year length; maxDay lowers it to 28 in other years.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 1900 is not: it divides by 100 but not by 400, so 29021900 is
  // refused and gives 0.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int maxDay = (month == 2 && !leap) ? 28 : kDays[month - 1];
  if (day > maxDay) return 0;
  return encodeDateTime(year, month, day);
}

// Works through the arguments once, from left to right, and never stops at a bad one: errors and
// warnings are added to the state and the next argument is read. The defaults must be in place
// before the loop, since switches overwrite them.
CommandLineState parseCommandLine(const QStringList& args, const CommandLineDefaults& defaults) {
  CommandLineState s;
  s.includeMasks = defaults.incFilePtr;
  s.excludeMasks = defaults.excFilePtr;
  s.destDir = defaults.destDir;
  s.minSize = defaults.minFileSize;
  s.maxSize = defaults.maxFileSize;
  s.dateOption = defaults.dateOption;
  s.fromDate = defaults.minDate;
  s.toDate = defaults.maxDate;
  s.followLinks = defaults.followLinks;
  s.skipBinary = defaults.skipBinary;
  s.skipHidden = defaults.skipHidden;
  s.useIgnoreFiles = defaults.useIgnoreFiles;

  bool switchesEnded = false;
  for (const QString& raw : args) {
    // After "--" every argument is a file, directory or project, taken as it is.
    const QString arg = switchesEnded ? raw : raw.trimmed();
    // Only the first "--" is a marker. A second one is past the end of the switches and is taken
    // as a file name.
    if (!switchesEnded && arg == QLatin1String(kEndOfSwitches)) {
      switchesEnded = true;
      continue;
    }
    QString name;
    QString value;
    if (!switchesEnded && arg.startsWith(QLatin1Char('-'))) {
      const QString body = arg.mid(1);
      const qsizetype eq = body.indexOf(QLatin1Char('='));
      // The split is at the first "=", so "-STX=a=b" gives the name STX and the value "a=b". A
      // lone "-" leaves the name empty and is handled as a positional argument.
      if (eq > 0) {
        name = body.left(eq);
        value = body.mid(eq + 1);
      } else if (eq < 0) {
        name = body;
      }  // "-=..." has no name: a positional argument
    }
    if (!name.isEmpty()) {
      // A switch changes the state only when nothing was seen before, so a switch typed after a
      // project file keeps kArgStateProject. RunCommandLine relies on this to tell "switches but
      // no file" from "a project was given".
      if (s.argState == kArgStateNone) s.argState = kArgStateFile;
      if (const SwitchDef* d = findSwitch(name.toUpper())) {
        applySwitch(*d, value, s);
      } else {
        s.WarningLines.append(
            QStringLiteral("-Warning:Unknown switch \"%1\" is ignored.\r\n").arg(arg));
      }
      continue;
    }
    // Project files are recognised after "--" too. The extension is compared with its dot and in
    // its exact case.
    if (fileExtension(arg) == projectExtension()) {
      s.ProjectArgs += arg + QLatin1Char(';');
      ++s.projectCount;
      s.argState = kArgStateProject;
    } else if (!arg.isEmpty()) {
      // Arguments that are empty after trimming are dropped here without an error.
      s.FileArgs.append(arg);
      s.argState = kArgStateFile;
    }
  }
  return s;
}

bool HideSwitchPrescan(const QStringList& args) {
  // Both forms: a "-H" that showed the main window first would leave a hidden run with a
  // window it never closes (and, without a display, a program that cannot start).
  for (const QString& a : args) {
    const QString t = a.trimmed();
    // Ends where the parser stops reading switches, so a file called "-H" behind "--" does not
    // hide the window.
    if (t == QLatin1String(kEndOfSwitches)) break;
    const QString upper = t.toUpper();
    if (upper == QLatin1String("-HIDE") || upper == QLatin1String("-H")) return true;
  }
  return false;
}

std::string sourceRowForArgument(const QString& arg, const CommandLineState& state,
                                 const QString& destDir) {
  // Relative arguments are taken from the current directory: a source keeps full paths.
  // The file system is asked with the argument's own bytes (QFileInfo would re-encode a
  // name that is not valid UTF-8 and look for another file).
  const QString absolute = absoluteArgument(arg);
  struct stat st {};
  const bool isFile = ::stat(qStringToPath(absolute).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  TSrcFileSelRec src;
  if (isFile) {
    // The path is absolute, so a slash is always found. "/w/a.txt" becomes the folder "/w/" with
    // the include mask "a.txt": a single file is expressed as a folder source that matches one
    // name.
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    src.SourcePath = toTString(absolute.left(slash + 1));
    src.IncludeMasks = toTString(absolute.mid(slash + 1));
    // The exclude patterns are left out for a file named directly, so "-EP=*.txt" does not drop an
    // "a.txt" given as an argument.
    src.ExcludeMasks.clear();
    src.SourceKind = 'F';
    // Without this a file of the same name in a sub-folder could match the mask as well, whatever
    // -SUBS says.
    src.SubDirs = 'N';
  } else {
    // Everything that is not a regular file ends up here, also a path that does not exist.
    // sourceArgumentError is the check that tells those cases apart.
    src.SourcePath = toTString(withTrailingSlash(absolute));
    src.IncludeMasks = toTString(state.includeMasks);
    src.ExcludeMasks = toTString(state.excludeMasks);
    src.SourceKind = 'D';
    src.SubDirs = state.subDirs ? 'Y' : 'N';
  }
  src.DestDir = toTString(destDir);
  // The size, date and walk options apply to both kinds, so a file named directly can still be
  // left out by its size or date.
  src.MinSize = state.minSize;
  src.MaxSize = state.maxSize;
  src.SourceOption = state.dateOption;
  src.ModifiedFrom = state.fromDate;
  src.ModifiedTo = state.toDate;
  src.FollowLinks = state.followLinks;
  src.SkipBinary = state.skipBinary;
  src.SkipHidden = state.skipHidden;
  src.UseIgnoreFiles = state.useIgnoreFiles;
  return makeSourceRow(src, /*withByFileName=*/false);
}

QString sourceArgumentError(const QString& arg) {
  struct stat st {};
  // stat follows links, so a link to a regular file or folder is accepted like its target, and a
  // broken link is reported as unreadable.
  if (::stat(qStringToPath(absoluteArgument(arg)).c_str(), &st) != 0) {
    // Saved at once, because the calls that build the message may change errno.
    const int err = errno;
    return QStringLiteral("-Error:Source \"%1\" can not be read: %2.")
        .arg(arg, QString::fromLocal8Bit(std::strerror(err)));
  }
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return {};
  return QStringLiteral("-Error:Source \"%1\" is not a regular file or directory.").arg(arg);
}

// A new default has to be added in three places: the struct, this copy and the start of
// parseCommandLine. Otherwise the job silently keeps the struct's initial value.
CommandLineDefaults commandLineDefaultsOf(const TAppDefRec& rec) {
  CommandLineDefaults d;
  d.incFilePtr = toQString(rec.IncFilePtr);
  d.excFilePtr = toQString(rec.ExcFilePtr);
  d.destDir = toQString(rec.DestDir);
  d.minFileSize = rec.MinFileSize;
  d.maxFileSize = rec.MaxFileSize;
  d.dateOption = rec.DateOption;
  d.minDate = rec.MinDate;
  d.maxDate = rec.MaxDate;
  d.followLinks = rec.FollowDirLinks;
  d.skipBinary = rec.SkipBinaryFiles;
  d.skipHidden = rec.SkipHiddenFiles;
  d.useIgnoreFiles = rec.UseIgnoreFiles;
  return d;
}

TWordObj ruleFromCommandLine(const CommandLineState& s) {
  auto text = [](const QString& q) { return toTString(q); };
  TWordObj w;
  w.SearchText = text(s.searchText);
  w.SubMatchText = text(s.subMatchText);
  w.ReplaceText = text(s.replaceText);
  w.CaseSens = s.caseSens;
  w.KeepCaseSens = s.keepCase;
  // In the wide build the state's regEx is not looked at, so -RX and -NRX make no difference to
  // the rule there.
  w.RegExUse = kWideBuild ? true : s.regEx;
  w.WholeWords = s.wholeWords;
  w.OnceInFile = s.onceInFile;
  w.StopAfterFirstFile = s.stopAfterFirstFile;
  w.FileFormatKind = 0;
  w.CsvSeparator = T(";");
  w.GroupNo = 0;
  return w;
}

int modeFromCommandLine(const CommandLineState& s) {
  int mode = s.replaceText.isEmpty() ? kModeSingleSearch : kModeSingleReplace;
  // Single jobs are modes 1 and 2, multi jobs 3 and 4, so adding 2 keeps search or replace and
  // moves to the multi form. Two files with a replacement text go from 2 to 4. Only the number of
  // arguments counts: one folder is still a single job.
  if (s.FileArgs.size() >= 2) mode += 2;
  return mode;
}

// The order matters: the flags reach the host before a window is opened, rows and rule are in the
// window before the search is pressed, and messages come last so that errors found while building
// the job are included.
CommandLineState RunCommandLine(const QStringList& args, const CommandLineDefaults& defaults,
                                CommandLineHost& host) {
  // Clears what an earlier command line left in the host before the new arguments are parsed.
  host.flags() = CommandLineFlags{};
  CommandLineState s = parseCommandLine(args, defaults);
  // For this program's run only: the settings keep their own.
  if (!s.codePage.isEmpty()) setSystemCodePage(s.codePage.toStdString());
  // A reference to the host's own record, so the assignment below stores the parsed flags in the
  // host, where they remain after this function returns.
  CommandLineFlags& flags = host.flags();
  flags = s.flags;
  const bool hidden = flags.hiddenAndAutoClose();

  for (const QString& name : s.projectFiles()) {
    const QString caption = QStringLiteral("New Project") + QString::number(host.projectCounter());
    CommandLineProject* win = host.openProjectWindow(name, caption);
    // A project that gets no window is skipped; the remaining ones are still opened.
    if (!win) continue;
    // Set before the search is pressed, so the window already knows that a replacement is to
    // follow.
    win->setStartReplaceFlag(flags.StartReplaceFlag);
    if (flags.startFlag()) win->pressSearch();
    win->setShown(!hidden);
  }

  if (!s.FileArgs.isEmpty()) {
    const int mode = modeFromCommandLine(s);
    const int n = host.nextProjectCounter();
    CommandLineProject* win =
        host.newProjectWindow(mode, QStringLiteral("New Project") + QString::number(n));
    if (win) {
      win->setStartReplaceFlag(flags.StartReplaceFlag);
      win->setShown(true);
      // Without a start switch the user confirms the sources in the import dialog, and its rows
      // are taken only on OK. With one, the rows are built here without asking.
      if (!flags.startFlag()) {
        ImportDialogRequest req{s.FileArgs, mode, s, defaults.destDir};
        std::vector<std::string> rows;
        if (host.showImportFilesDlg(req, rows)) win->applySourceRows(rows);
      } else {
        const QString dest = withTrailingSlash(s.destDir.isEmpty() ? defaults.destDir : s.destDir);
        // In place without -DESTDIR: each argument's copies go into its own folder.
        const bool ownFolder = flags.InPlaceFlag && !s.destDirGiven;
        std::vector<std::string> rows;
        // One row per argument, in the order typed. In place and without -DD, a file "/a/x.txt"
        // and a folder "/b" get the destinations "/a/" and "/b/"; otherwise all rows share dest.
        for (const QString& arg : s.FileArgs)
          rows.push_back(sourceRowForArgument(arg, s, ownFolder ? ownFolderOf(arg) : dest));
        win->applySourceRows(rows);
      }
      // The rule is added on both paths, also after a cancelled import dialog, and before
      // pressSearch so that the search has something to look for.
      win->addWordRule(ruleFromCommandLine(s));
      // Nobody is there to confirm: the copies go only where the command line says.
      const bool destUnsaid = hidden && flags.StartReplaceFlag && isReplaceMode(mode) &&
                              !s.destDirGiven && !flags.InPlaceFlag;
      // With -IGNERR the collected errors are not shown at the end, so this one is shown right
      // away. Otherwise it joins the other error lines and appears with them.
      if (destUnsaid && flags.IgnoreErrorsFlag)
        host.showErrorLines(QString::fromLatin1(kHiddenReplaceNeedsDest));
      else if (destUnsaid)
        s.ErrorLines.append(QString::fromLatin1(kHiddenReplaceNeedsDest));
      if (flags.startFlag()) {
        // -IGNERR waives the collected error lines only. An empty search text or an unsaid
        // destination still prevents the start, because a hidden replacement must not choose a
        // folder by itself.
        const bool canStart = !s.searchText.isEmpty() && !destUnsaid &&
                              (!isReplaceMode(mode) || !s.replaceText.isEmpty()) &&
                              (flags.IgnoreErrorsFlag || s.ErrorLines.isEmpty());
        if (canStart) win->pressSearch();
        // The new window was shown above and is hidden only on the start path. With -HIDE and -AC
        // but no start switch it stays visible, so the user can go on from there.
        if (hidden) win->setShown(false);
      }
    }
  }

  // "-S" alone leaves kArgStateFile with no file and is an error. No arguments at all leave
  // kArgStateNone, and a project file leaves kArgStateProject, so neither is reported. This line
  // has no line break of its own, which works because it is the last one added.
  if (s.FileArgs.isEmpty() && s.argState == kArgStateFile) {
    s.ErrorLines.append(QString::fromLatin1(kFileParamRequired));
  }
  // Warnings are shown whether or not errors are ignored, and they do not keep the job from
  // starting.
  if (!s.WarningLines.isEmpty()) host.showWarningLines(s.WarningLines.join(QString()));
  // Showing errors takes the place of hiding the main window, so after a reported error this
  // function leaves the window as it is even in a hidden run. With -IGNERR the second branch runs
  // despite the errors.
  if (!s.ErrorLines.isEmpty() && !flags.IgnoreErrorsFlag) {
    host.showErrorLines(s.ErrorLines.join(QString()));
  } else if (hidden) {
    host.hideMainWindow();
  }
  // The returned ErrorLines include those added after parsing, and also those that -IGNERR kept
  // from being shown, so the caller can still examine them.
  return s;
}

}  // namespace quillon
