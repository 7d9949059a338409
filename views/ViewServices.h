#pragma once
// What the dialogs need from the outside: message boxes, a yes/no question and the
// two pickers. The main window points these at its own message window; tests replace
// them so that no modal box or native picker blocks a run.

#include <QString>
#include <functional>

class QWidget;

namespace quillon {

struct ViewServices {
  // A plain box with one OK button (information or error).
  std::function<void(QWidget* parent, const QString& text)> showMessage;
  // A yes/no question; true for yes.
  std::function<bool(QWidget* parent, const QString& text)> confirm;
  // The directory picker; empty text when cancelled.
  std::function<QString(QWidget* parent, const QString& start)> selectDirectory;
  // The open-file picker: start folder, proposed file name, Qt filter; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& startDir, const QString& fileName,
                        const QString& filter)>
      openFile;
};

// The process-wide services; the defaults show real dialogs.
ViewServices& viewServices();
ViewServices defaultViewServices();
// Puts the defaults back.
void resetViewServices();

// Shortcuts used by the dialogs.
void showViewMessage(QWidget* parent, const QString& text);

}  // namespace quillon
