/*
 * Runs the source dialogs through the window's Dialogs object, so scripted answers reach them too,
 * and turns their fields into source rows or a record. Acceptance is read from the dialog's
 * okFlag(), not from the result of runModal().
 */
#include "views/SourceDialogs.h"

#include "project/ByteTableEscape.h"
#include "project/QtTextConvert.h"
#include "views/Dialogs.h"
#include "views/TImportFilesF.h"
#include "views/TSelDirF.h"
#include "views/ViewText.h"

namespace quillon {

using namespace views;

bool ShowNewSourceDlg(const std::string& defaultDest, int mode, const SourceDefaults& defaults,
                      std::vector<std::string>& rows, QWidget* parent) {
  rows.clear();
  const QString dest = codePageToQString(defaultDest);
  TSelDirF dlg(mode, defaults, parent);
  dlg.setDestinations(dest);
  Dialogs::of(parent).runModal(dlg);
  // The row is added after a cancel as well, so the caller must go by the return value and not by
  // whether rows is empty.
  rows.push_back(makeSourceRow(dlg.readSource(dest), true));
  return dlg.okFlag();
}

bool ShowEditSourceDlg(const std::string& defaultDest, int mode, const SourceDefaults& defaults,
                       TSrcFileSelRec& source, QWidget* parent) {
  const QString dest = codePageToQString(defaultDest);
  TSelDirF dlg(mode, defaults, parent);
  dlg.fillFromSource(source, dest);
  Dialogs::of(parent).runModal(dlg);
  if (!dlg.okFlag()) return false;
  const TSrcFileSelRec edited = dlg.readSource(dest);
  const bool masksGiven = !toQString(edited.IncludeMasks).trimmed().isEmpty();
  // A destination is required only in replace modes.
  const bool destGiven = !isReplaceMode(mode) || !toQString(edited.DestDir).trimmed().isEmpty();
  // True means OK was given, not that source changed: with blank masks it keeps its former
  // content.
  if (masksGiven && destGiven) source = edited;
  return true;
}

bool ShowImportFilesDlg(const std::vector<std::string>& paths, int mode,
                        const std::string& defaultDest, const SourceDefaults& defaults,
                        std::vector<std::string>& rows, QWidget* parent) {
  // Returns before the clear, so with no paths the caller's rows stay as they were.
  if (paths.empty()) return false;
  rows.clear();
  const QString dest = codePageToQString(defaultDest);
  TImportFilesF dlg(mode, defaults, paths, dest, parent);
  Dialogs::of(parent).runModal(dlg);
  for (const TSrcFileSelRec& s : dlg.readSources(dest)) rows.push_back(makeSourceRow(s, false));
  return dlg.okFlag();
}

}  // namespace quillon
