#pragma once
// What the detail viewer's Save As and Print do with the marked copy on the writing
// thread (DetailWriter).

#include <QString>
#include <memory>

#include "views/DetailWriter.h"

class QPrinter;

namespace quillon {

// The text or RTF form (by the name, as writeTextDocument) is made first; the file is
// then written under a temporary name and renamed into place (the commit).
std::unique_ptr<DetailWriter::Steps> detailSaveSteps(const QString& fileName);

// The pages are painted on the printer the print dialog set up (the commit: a print job
// once begun is not taken back). Qt paints on a QPrinter from any thread.
std::unique_ptr<DetailWriter::Steps> detailPrintSteps(std::shared_ptr<QPrinter> printer);

}  // namespace quillon
