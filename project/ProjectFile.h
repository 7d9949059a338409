#pragma once
// The project file's line forms and its encodings. ProjectDocument puts them together.

#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/QText.h"

namespace quillon {

inline constexpr char kProjectFileVersion[] = "FileVer 1.0";
inline constexpr char kFileListHeader[] = "[File List]";
inline constexpr char kWordListHeader[] = "[Word List]";
inline constexpr char kRemovedFilesHeader[] = "[Removed Files]";
inline constexpr char kDestinationLinePrefix[] = "destination directory=";
inline constexpr char kZeroDateText[] = "__.__._______:__:__";
inline constexpr char kProjectDateCode[] = "GGAAYYYYSADASN";

// "Unicode Quillon File" or "Quillon File".
TString projectMagicLine();
// "Single Search" .. "Multi Replace" for modes 1..4; empty otherwise.
TString modeName(int mode);
// The mode whose "Type=" line equals line exactly; 0 when none does.
int modeFromTypeLine(TStringView line);

// A date-time in the file's form; 0 gives kZeroDateText.
std::string formatProjectDate(double dt);
// Reads a date of a source row: a text without digits, "0" or an unreadable one gives 0.
double parseProjectDate(std::string_view text);

TString formatSourceLine(const TSrcFileSelRec& source);
// 21 fields in the replace modes, 19 otherwise.
TString formatWordLine(const TWordObj& rule, int fileMode);
// The inverse; the extra texts only in the replace modes of the file.
TWordObj parseWordLine(TStringView line, int fileMode);

// Saves lines as the build's text list (engine/TextListForm.h), whole or not at all
// (fileio::writeFileAtomically). False on any failure; the old file is then untouched.
bool saveProjectLines(const std::string& path, const std::vector<TString>& lines);

// Loads a file as lines. Wide build: FF FE UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8,
// else the code page. Lines end at CR LF, CR or LF. False when the file cannot be read.
bool loadProjectLines(const std::string& path, std::vector<TString>& lines);
// The same on bytes already in memory.
std::vector<TString> decodeProjectLines(std::string_view bytes);

// Upper limit of a project file that is read; a bigger file counts as unreadable.
inline constexpr long long kMaxProjectFileBytes = 256LL * 1024 * 1024;

}  // namespace quillon
