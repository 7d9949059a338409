#pragma once
// The hidden run's results on standard output, for scripts: the files with matches (as
// "grep -l" lists them) and the matching lines as "path:line:text" (as "grep -n"), both
// UTF-8 with LF line ends whatever the build, in results order, removed records left out.

#include <cstdio>
#include <string>

#include "project/ResultRecord.h"

namespace quillon {

std::string matchingFilesText(const TFoundFileList& results);
std::string matchingLinesText(const TFoundFileList& results, const std::string& tempDir,
                              int windowNumber);

// Writes the matching lines to out record by record, as matchingLinesText() gives them,
// without holding the text of all of them (stdio buffers; the caller flushes). False as
// writeResultsText() says.
bool printMatchingLines(std::FILE* out, const TFoundFileList& results, const std::string& tempDir,
                        int windowNumber);

// Writes text to out. False when it could not be written; a reader that went away (a
// closed pipe, as "| head" does) is not counted as a failure.
bool writeResultsText(std::FILE* out, const std::string& text);

}  // namespace quillon
