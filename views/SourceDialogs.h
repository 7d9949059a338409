#pragma once
// The source operations the main window offers its project windows. Paths and patterns
// travel as 8-bit text in the system code page; new sources come back as source rows.

#include <QString>
#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "views/SourceFilters.h"

class QWidget;

namespace quillon {

// Clears rows, shows the source dialog with the defaults and defaultDest in both
// destination fields, and appends one row (with the "By File Name" field) whatever the
// answer. The caller reads rows only when it returns true.
bool ShowNewSourceDlg(const std::string& defaultDest, int mode, const SourceDefaults& defaults,
                      std::vector<std::string>& rows, QWidget* parent = nullptr);

// Shows the dialog filled from source. On OK the fields of source are rewritten when the
// include pattern is not blank and, in the replace modes, the destination is not blank.
bool ShowEditSourceDlg(const std::string& defaultDest, int mode, const SourceDefaults& defaults,
                       TSrcFileSelRec& source, QWidget* parent = nullptr);

// Clears rows and appends one row (without "By File Name") per ticked path. An empty
// list shows nothing and returns false.
bool ShowImportFilesDlg(const std::vector<std::string>& paths, int mode,
                        const std::string& defaultDest, const SourceDefaults& defaults,
                        std::vector<std::string>& rows, QWidget* parent = nullptr);

}  // namespace quillon
