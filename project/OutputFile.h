#pragma once
// The run's output files (-REPORTFILE, -MATCHEDWORDSFILE, -MATCHEDLINESFILE) as text
// lists: every line ended by CR LF, in the build's own form (engine/TextListForm.h) or
// in UTF-8 without a mark. Written whole or not at all (fileio::writeFileAtomically).

#include <QString>
#include <string>
#include <vector>

#include "engine/QText.h"

namespace quillon {

enum class OutputEncoding { Build, Utf8 };

std::string encodeTextList(const std::vector<TString>& lines, OutputEncoding encoding);

// False with the reason in *reason when the file could not be written.
bool writeTextListFile(const QString& fileName, const std::vector<TString>& lines,
                       OutputEncoding encoding, QString* reason = nullptr);

}  // namespace quillon
