#pragma once
// The hidden run: a start switch with both -HIDE and -AUTOCLOSE runs the command line's
// jobs without any window (and without a display), prints what would go to a message box
// on standard error, writes -REPORTFILE, -MATCHEDWORDSFILE and -MATCHEDLINESFILE when
// every started run has ended and exits 0 (some file matched), 1 (none) or 2 (errors).
// Needs QtCore only; the caller calls it before any QApplication exists.

#include <QString>
#include <QStringList>
#include <optional>

namespace quillon {

inline constexpr int kExitMatched = 0;
inline constexpr int kExitNoMatch = 1;
inline constexpr int kExitError = 2;

// args: the arguments after the program name.
bool isHiddenRun(const QStringList& args);
bool isHiddenRun(int argc, char** argv);

// "--help" prints the switches, "--version" the version, to standard output; the exit
// status then, nullopt when neither was given.
std::optional<int> runInfoSwitch(const QStringList& args);
std::optional<int> runInfoSwitch(int argc, char** argv);
QString helpText();
QString versionText();

// Runs the command line hidden and returns the exit status. Makes a QCoreApplication
// when none exists.
int runHidden(const QStringList& args);
int runHidden(int argc, char** argv);

}  // namespace quillon
