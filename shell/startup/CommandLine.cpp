#include "shell/startup/CommandLine.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "engine/CodePage.h"
#include "engine/Formats.h"

namespace quillon {

namespace {

enum class Sw {
  Subs, NoSubs, WordsFile, LinesFile, ReportFile, IncPtr, ExcPtr, SearchText, Case, NoCase,
  KeepCase, NoKeepCase, Regex, NoRegex, WordsOnly, StopFirstFound, StopMatchAll, SubMatch,
  ReplaceText, DestDir, DmAny, DmHour, DmToday, DmYesterday, DmWeek, DmMonth, DmYear,
  CdmAfter, CdmBefore, MinSize, MaxSize, IgnErr, StartSearch, StartReplace, AutoClose, Hide,
};

struct SwitchDef {
  const char* longName;
  const char* shortName;
  Sw id;
  const char* emptyError;  // null: an empty value is fine (or the switch takes none)
};

const SwitchDef kSwitches[] = {
    {"SUBS", "S", Sw::Subs, nullptr},
    {"NOSUBS", "NS", Sw::NoSubs, nullptr},
    {"MATCHEDWORDSFILE", "EXWF", Sw::WordsFile, "-Error:Extracted Words File is empty.\r\n"},
    {"MATCHEDLINESFILE", "EXLF", Sw::LinesFile, "-Error:Extracted Lines File is empty.\r\n"},
    {"REPORTFILE", "RF", Sw::ReportFile, "-Error:Report File is empty.\r\n"},
    {"INCPTR", "IP", Sw::IncPtr, "-Error:Include File Patern is empty.\r\n"},
    {"EXCPTR", "EP", Sw::ExcPtr, "-Error:Exclude File Patern is empty.\r\n"},
    {"SEARCHTEXT", "STX", Sw::SearchText, nullptr},
    {"CASE", "C", Sw::Case, nullptr},
    {"NOCASE", "NC", Sw::NoCase, nullptr},
    {"KEEPCASE", "KC", Sw::KeepCase, nullptr},
    {"NOKEEPCASE", "NKC", Sw::NoKeepCase, nullptr},
    {"REGEX", "RX", Sw::Regex, nullptr},
    {"NOREGEX", "NRX", Sw::NoRegex, nullptr},
    {"WORDSONLY", "WO", Sw::WordsOnly, nullptr},
    {"STOPAFTERFIRSTFOUND", "SAMTHIS", Sw::StopFirstFound, nullptr},
    {"STOPAFTERMATCHALL", "SAMALL", Sw::StopMatchAll, nullptr},
    {"SUBMATCHTEXT", "SMT", Sw::SubMatch, "-Error:Sub match text is empty.\r\n"},
    {"REPLACETEXT", "RTX", Sw::ReplaceText, "-Error:New text is empty.\r\n"},
    {"DESTDIR", "DD", Sw::DestDir, "-Error:Destiation Directory is empty.\r\n"},
    {"DMANYTIME", "DMANY", Sw::DmAny, nullptr},
    {"DMWITHINANHOUR", "DMH", Sw::DmHour, nullptr},
    {"DMTODAY", "DMD", Sw::DmToday, nullptr},
    {"DMYESTERDAY", "DMY", Sw::DmYesterday, nullptr},
    {"DMTHISWEEK", "DMW", Sw::DmWeek, nullptr},
    {"DMTHISMONTH", "DMM", Sw::DmMonth, nullptr},
    {"DMTHISYEAR", "DMTY", Sw::DmYear, nullptr},
    {"CDMAFTER", "CDMA", Sw::CdmAfter, "-Error:Custom File Modify Date (After) is empty.\r\n"},
    {"CDMBEFORE", "CDMB", Sw::CdmBefore, "-Error:Custom File Modify Date (Before) is empty.\r\n"},
    {"MINFILESIZE", "MIN", Sw::MinSize, "-Error:Custom file size (Minimum) is empty.\r\n"},
    {"MAXFILESIZE", "MAX", Sw::MaxSize, "-Error:Custom file size (Maximum) is empty.\r\n"},
    {"IGNERR", "IE", Sw::IgnErr, nullptr},
    {"STARTSEARCH", "STS", Sw::StartSearch, nullptr},
    {"STARTREPLACE", "STR", Sw::StartReplace, nullptr},
    {"AUTOCLOSE", "AC", Sw::AutoClose, nullptr},
    {"HIDE", "H", Sw::Hide, nullptr},
};

const SwitchDef* findSwitch(const QString& upperName) {
  for (const SwitchDef& d : kSwitches) {
    if (upperName == QLatin1String(d.longName) || upperName == QLatin1String(d.shortName)) {
      return &d;
    }
  }
  return nullptr;
}

QString projectExtension() { return kWideBuild ? QStringLiteral(".uqvf") : QStringLiteral(".qvf"); }

// The text from the last dot of the file name part (empty when the name has no dot).
QString fileExtension(const QString& arg) {
  const qsizetype dot = arg.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = arg.lastIndexOf(QLatin1Char('/'));
  if (dot < 0 || dot < slash) return {};
  return arg.mid(dot);
}

void applySwitch(const SwitchDef& d, const QString& value, CommandLineState& s) {
  if (d.emptyError && value.isEmpty()) {
    s.ErrorLines.append(QString::fromLatin1(d.emptyError));
    return;
  }
  CommandLineFlags& f = s.flags;
  switch (d.id) {
    case Sw::Subs: s.subDirs = true; break;
    case Sw::NoSubs: s.subDirs = false; break;
    case Sw::WordsFile: f.MatchedWordsFile = value; break;
    case Sw::LinesFile: f.MatchedLinesFile = value; break;
    case Sw::ReportFile: f.ReportFile = value; break;
    case Sw::IncPtr: s.includeMasks = value; break;
    case Sw::ExcPtr: s.excludeMasks = value; break;
    case Sw::SearchText: s.searchText = value; break;
    case Sw::Case: s.caseSens = true; break;
    case Sw::NoCase: s.caseSens = false; break;
    case Sw::KeepCase: s.keepCase = true; break;
    case Sw::NoKeepCase: s.keepCase = false; break;
    case Sw::Regex: s.regEx = true; break;
    case Sw::NoRegex: s.regEx = false; break;
    case Sw::WordsOnly: s.wholeWords = true; break;
    case Sw::StopFirstFound: s.onceInFile = true; break;
    case Sw::StopMatchAll: s.stopAfterFirstFile = true; break;
    case Sw::SubMatch: s.subMatchText = value; break;
    case Sw::ReplaceText: s.replaceText = value; break;
    case Sw::DestDir: s.destDir = value; break;
    case Sw::DmAny: s.dateOption = 0; break;
    case Sw::DmHour: s.dateOption = 1; break;
    case Sw::DmToday: s.dateOption = 2; break;
    case Sw::DmYesterday: s.dateOption = 3; break;
    case Sw::DmWeek: s.dateOption = 4; break;
    case Sw::DmMonth: s.dateOption = 5; break;
    case Sw::DmYear: s.dateOption = 6; break;
    case Sw::CdmAfter:
      s.dateOption = 7;
      s.fromDate = readCommandLineDate(value);
      break;
    case Sw::CdmBefore:
      s.dateOption = 7;
      s.toDate = readCommandLineDate(value);
      break;
    case Sw::MinSize: s.minSize = LenientStrToInt(value.toStdString(), 0); break;
    case Sw::MaxSize: s.maxSize = LenientStrToInt(value.toStdString(), 0); break;
    case Sw::IgnErr: f.IgnoreErrorsFlag = true; break;
    case Sw::StartSearch: f.StartSearchFlag = true; break;
    case Sw::StartReplace: f.StartReplaceFlag = true; break;
    case Sw::AutoClose: f.AutoCloseFlag = true; break;
    case Sw::Hide: f.HideFlag = true; break;
  }
}

QString withTrailingSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

}  // namespace

QStringList CommandLineState::projectFiles() const {
  QStringList names = ProjectArgs.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  return names;
}

double readCommandLineDate(const QString& text) {
  const QString t = text.trimmed();
  int day = 0, month = 0, year = 0;
  static const QRegularExpression kPacked(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
  static const QRegularExpression kSeparated(
      QStringLiteral("^(\\d{1,2})\\D+(\\d{1,2})\\D+(\\d{4})$"));
  QRegularExpressionMatch m = kPacked.match(t);
  if (!m.hasMatch()) m = kSeparated.match(t);
  if (!m.hasMatch()) return 0;
  day = m.captured(1).toInt();
  month = m.captured(2).toInt();
  year = m.captured(3).toInt();
  if (month < 1 || month > 12 || day < 1 || year < 1) return 0;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int maxDay = (month == 2 && !leap) ? 28 : kDays[month - 1];
  if (day > maxDay) return 0;
  return encodeDateTime(year, month, day);
}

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

  for (const QString& raw : args) {
    const QString arg = raw.trimmed();
    QString name;
    QString value;
    if (arg.startsWith(QLatin1Char('-'))) {
      const QString body = arg.mid(1);
      const qsizetype eq = body.indexOf(QLatin1Char('='));
      if (eq > 0) {
        name = body.left(eq);
        value = body.mid(eq + 1);
      } else if (eq < 0) {
        name = body;
      }  // "-=..." has no name: a positional argument
    }
    if (!name.isEmpty()) {
      if (s.argState == kArgStateNone) s.argState = kArgStateFile;
      if (const SwitchDef* d = findSwitch(name.toUpper())) applySwitch(*d, value, s);
      continue;
    }
    if (fileExtension(arg) == projectExtension()) {
      s.ProjectArgs += arg + QLatin1Char(';');
      ++s.projectCount;
      s.argState = kArgStateProject;
    } else if (!arg.isEmpty()) {
      s.FileArgs.append(arg);
      s.argState = kArgStateFile;
    }
  }
  return s;
}

bool HideSwitchPrescan(const QStringList& args) {
  for (const QString& a : args) {
    if (a.trimmed().toUpper() == QLatin1String("-HIDE")) return true;
  }
  return false;
}

QString byteTableEscape(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const bool byNumber = b <= 31 || (b >= 33 && b <= 47) || (b >= 58 && b <= 64) ||
                          (b >= 91 && b <= 96);
    if (byNumber) {
      out += '#';
      out += char('0' + b / 10);
      out += char('0' + b % 10);
    } else if (b >= 123 && b <= 127) {
      out += '#';
      out += '6';
      out += char('5' + (b - 123));
    } else if (b == 255) {
      out += "#99";
    } else {
      out += ch;
    }
  }
  return QString::fromUtf8(out);
}

QString sourceRowForArgument(const QString& arg, const CommandLineState& state,
                             const QString& destDir) {
  // Relative arguments are taken from the current directory: a source row keeps full paths.
  const QFileInfo info(arg);
  QString path, include, exclude, kind, subDirs;
  if (info.isFile()) {
    path = withTrailingSlash(info.absolutePath());
    include = info.fileName();
    kind = QStringLiteral("F");
    subDirs = QStringLiteral("N");
  } else {
    path = withTrailingSlash(info.absoluteFilePath());
    include = state.includeMasks;
    exclude = state.excludeMasks;
    kind = QStringLiteral("D");
    subDirs = state.subDirs ? QStringLiteral("Y") : QStringLiteral("N");
  }
  QString row;
  for (const QString& field : {path, destDir, include, exclude, kind, subDirs}) {
    row += byteTableEscape(field) + QLatin1Char(';');
  }
  row += QString::number(state.minSize) + QLatin1Char(';');
  row += QString::number(state.maxSize) + QLatin1Char(';');
  row += QString::number(state.dateOption) + QLatin1Char(';');
  row += QString::fromStdString(formatByCode(state.fromDate, "GGAAYYYYSADASN")) + QLatin1Char(';');
  row += QString::fromStdString(formatByCode(state.toDate, "GGAAYYYYSADASN")) + QLatin1Char(';');
  return row;
}

TWordObj ruleFromCommandLine(const CommandLineState& s) {
  auto text = [](const QString& q) { return fromUtf8(q.toStdString()); };
  TWordObj w;
  w.SearchText = text(s.searchText);
  w.SubMatchText = text(s.subMatchText);
  w.ReplaceText = text(s.replaceText);
  w.CaseSens = s.caseSens;
  w.KeepCaseSens = s.keepCase;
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
  if (s.FileArgs.size() >= 2) mode += 2;
  return mode;
}

CommandLineState RunCommandLine(const QStringList& args, const CommandLineDefaults& defaults,
                                CommandLineHost& host) {
  host.flags() = CommandLineFlags{};
  host.clearSourceRows();
  CommandLineState s = parseCommandLine(args, defaults);
  CommandLineFlags& flags = host.flags();
  flags = s.flags;
  const bool hidden = flags.hiddenAndAutoClose();

  for (const QString& name : s.projectFiles()) {
    const QString caption = QStringLiteral("New Project") + QString::number(host.projectCounter());
    CommandLineProject* win = host.openProjectWindow(name, caption);
    if (!win) continue;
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
      if (!flags.startFlag()) {
        ImportDialogRequest req{s.FileArgs, mode, s, defaults.destDir};
        QStringList rows;
        if (host.showImportFilesDlg(req, rows)) win->applySourceRows(rows);
      } else {
        const QString dest =
            withTrailingSlash(s.destDir.isEmpty() ? defaults.destDir : s.destDir);
        QStringList rows;
        for (const QString& arg : s.FileArgs) rows.append(sourceRowForArgument(arg, s, dest));
        win->applySourceRows(rows);
      }
      win->addWordRule(ruleFromCommandLine(s));
      if (flags.startFlag()) {
        const bool canStart = !s.searchText.isEmpty() &&
                              (!isReplaceMode(mode) || !s.replaceText.isEmpty()) &&
                              (flags.IgnoreErrorsFlag || s.ErrorLines.isEmpty());
        if (canStart) win->pressSearch();
        if (hidden) win->setShown(false);
      }
    }
  }

  if (s.FileArgs.isEmpty() && s.argState == kArgStateFile) {
    s.ErrorLines.append(QString::fromLatin1(kFileParamRequired));
  }
  if (!s.ErrorLines.isEmpty() && !flags.IgnoreErrorsFlag) {
    host.showErrorLines(s.ErrorLines.join(QString()));
  } else if (hidden) {
    host.hideMainWindow();
  }
  return s;
}

}  // namespace quillon
