/*
 * Lets the user choose a folder by tree or by typing, where the text field alone holds the answer.
 * Selecting in the tree overwrites the field, but typing does not move the tree. OK goes through
 * accept(), which checks the path on disk and may create the folder before the dialog closes.
 * pick() runs the dialog and reads the field afterwards.
 */
#include "views/SelectDirectoryF.h"

#include "views/ObjectNames.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "views/Dialogs.h"

namespace quillon {

SelectDirectoryF::SelectDirectoryF(const QString& start, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Select Directory"));
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  // The model starts reading and watching the file system only once a root path is set.
  model_->setRootPath(QDir::rootPath());

  tree_ = new QTreeView(this);
  tree_->setModel(model_);
  // Column 0 holds the names; the others, such as size and date, are hidden.
  for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->header()->hide();
  tree_->setSortingEnabled(true);
  tree_->sortByColumn(0, Qt::AscendingOrder);

  auto* label = new QLabel(QStringLiteral("&Folder:"), this);
  pathE_ = new QLineEdit(this);
  label->setBuddy(pathE_);
  pathE_->setText(start);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  okBtn_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &SelectDirectoryF::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SelectDirectoryF::reject);

  setObjectNames({{tree_, "FolderTree"}, {pathE_, "FolderE"}, {okBtn_, "OkBtn"},
                  {buttons->button(QDialogButtonBox::Cancel), "CancelBtn"}});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tree_, 1);
  layout->addWidget(label);
  layout->addWidget(pathE_);
  layout->addWidget(buttons);
  resize(420, 460);

  // Open the tree on the start folder, or on the nearest folder above it that exists.
  QString existing = start;
  // With only "/home/a" present, "/home/a/new/x" climbs to "/home/a/new" and then stops at
  // "/home/a".
  while (!existing.isEmpty() && !QFileInfo(existing).isDir()) {
    const QString up = QFileInfo(QDir::cleanPath(existing)).path();
    // The root is its own parent, so without this test an unreadable root would loop for ever.
    if (up == existing) break;
    existing = up;
  }
  // An empty start ends here too and opens the tree on the home folder, while the field stays
  // empty.
  if (existing.isEmpty() || !QFileInfo(existing).isDir()) existing = QDir::homePath();
  const QModelIndex startIndex = model_->index(existing);
  tree_->setCurrentIndex(startIndex);
  tree_->scrollTo(startIndex);
  // Connected only after the tree has been positioned. Earlier, the move to the nearest existing
  // folder would replace a start path that does not exist yet.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &SelectDirectoryF::treeCurrentChanged);
  connect(pathE_, &QLineEdit::textChanged, this,
          [this](const QString& t) { okBtn_->setEnabled(!t.trimmed().isEmpty()); });
  // The field was filled before its signal was connected, so the button's first state is set by
  // hand.
  okBtn_->setEnabled(!start.trimmed().isEmpty());
  pathE_->setFocus();
}

QString SelectDirectoryF::directory() const {
  // Text of spaces only becomes empty, which accept() refuses. "/src/lib// " gives "/src/lib".
  QString path = pathE_->text().trimmed();
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

void SelectDirectoryF::treeCurrentChanged() {
  const QString path = model_->filePath(tree_->currentIndex());
  // Without a current item the path is empty, and the typed text is kept.
  if (!path.isEmpty()) pathE_->setText(path);
}

// Each early return leaves the dialog open, so the user can correct the path or choose another.
void SelectDirectoryF::accept() {
  const QString path = directory();
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  if (info.exists() && !info.isDir()) {
    Dialogs::of(this).showMessage(this, QStringLiteral("\"%1\" is not a directory.").arg(path));
    return;
  }
  if (!info.exists()) {
    const QString question =
        QStringLiteral("The directory \"%1\" does not exist. Do you want to create it?").arg(path);
    if (!Dialogs::of(this).confirm(this, question)) return;
    // mkpath also creates the missing folders above the last one.
    if (!QDir().mkpath(path)) {
      Dialogs::of(this).showMessage(
          this, QStringLiteral("The directory \"%1\" can not be created.").arg(path));
      return;
    }
  }
  QDialog::accept();
}

QString SelectDirectoryF::pick(QWidget* parent, const QString& start) {
  SelectDirectoryF dlg(start, parent);
  if (dlg.exec() != QDialog::Accepted) return QString();
  return dlg.directory();
}

}  // namespace quillon
