#include "shell/TRepMainF.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/TextStyleTable.h"
#include "engine/BuildNames.h"
#include "engine/QText.h"
#include "project/QtTextConvert.h"
#include "projectwindow/ProjectWindowHost.h"
#include "projectwindow/TRepFrmF.h"
#include "shell/DropAreaPanel.h"
#include "shell/ShellDialogs.h"
#include "shell/TMsgShowF.h"

namespace quillon {

namespace {
constexpr int kModeButtonWidth = 118;
constexpr int kModeButtonHeight = 48;
constexpr int kDropAreaHeight = 120;
const char kTagProperty[] = "Tag";
constexpr int kLastStartupTick = 3;
}  // namespace

QString TRepMainF::windowCaption() { return QLatin1String(kProductName); }

QString TRepMainF::projectFileExtension() { return QLatin1String(kProjectExtension); }

QString TRepMainF::projectFileFilter() { return ShellDialogs::projectFileFilter(); }

TRepMainF::TRepMainF(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ownDialogs_(std::make_unique<ShellDialogs>()),
      dialogs_(ownDialogs_.get()) {
  dialogs_->attachTo(this);
  setObjectName(QStringLiteral("RepMainF"));
  setWindowTitle(windowCaption());
  createControls();
  createMenus();
  BuildRecentMenu();
  factory_ = [](int mode, TRepMainF* owner) -> ProjectWindowHost* {
    return new TRepFrmF(mode, owner->AppDefRec, owner->dialogs(), owner);
  };

  StartupTimer = new QTimer(this);
  StartupTimer->setObjectName(QStringLiteral("StartupTimer"));
  StartupTimer->setInterval(kStartupIntervalMs);
  connect(StartupTimer, &QTimer::timeout, this, &TRepMainF::StartupTimerTimer);
  StartupTimer->start();

  // Fixed size, centred on the screen it opens on.
  adjustSize();
  setFixedSize(sizeHint());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.center() - rect().center());
  }
}

void TRepMainF::setDialogs(Dialogs& dialogs) {
  dialogs_ = &dialogs;
  dialogs.attachTo(this);
}

TRepMainF::~TRepMainF() {
  // Windows still open (a hidden run) go with the main window.
  for (const OpenWindow& w : windows_) {
    if (w.widget) {
      disconnect(w.widget, nullptr, this, nullptr);
      delete w.widget.data();
    }
  }
}

void TRepMainF::createControls() {
  auto* central = new QWidget(this);
  auto* lay = new QVBoxLayout(central);
  lay->setContentsMargins(10, 10, 10, 10);
  lay->setSpacing(8);

  auto* modes = new QHBoxLayout;
  modes->setSpacing(6);
  // Each button has its Alt key; none is taken by the menu bar (File, Tools).
  const char* captions[] = {"Single &Search", "Single &Replace", "&Multi Search", "M&ulti Replace"};
  QPushButton** buttons[] = {&StartBtn1, &StartBtn2, &StartBtn3, &StartBtn4};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(captions[i]), central);
    b->setObjectName(QStringLiteral("StartBtn%1").arg(i + 1));
    b->setProperty(kTagProperty, i + 1);
    b->setMinimumSize(kModeButtonWidth, kModeButtonHeight);
    connect(b, &QPushButton::clicked, this, [this, b] { StartBtnClick(b); });
    modes->addWidget(b);
    *buttons[i] = b;
  }
  lay->addLayout(modes);

  auto* row = new QHBoxLayout;
  BitBtn1 = new QPushButton(QStringLiteral("&Open"), central);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  connect(BitBtn1, &QPushButton::clicked, this, &TRepMainF::OpenBtnClick);
  ExitBtn = new QPushButton(QStringLiteral("E&xit"), central);
  ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
  connect(ExitBtn, &QPushButton::clicked, this, &QWidget::close);
  row->addWidget(BitBtn1);
  row->addStretch();
  row->addWidget(ExitBtn);
  lay->addLayout(row);

  DropDownAreaLbl = new QLabel(QStringLiteral("Drag&Drop Area"), central);
  DropDownAreaLbl->setObjectName(QStringLiteral("DropDownAreaLbl"));
  DropDownAreaLbl->setTextFormat(Qt::PlainText);
  QFont lf = DropDownAreaLbl->font();
  lf.setBold(true);
  DropDownAreaLbl->setFont(lf);
  lay->addWidget(DropDownAreaLbl);
  DropDownAreaPnl = new DropAreaPanel(central);
  DropDownAreaPnl->setObjectName(QStringLiteral("DropDownAreaPnl"));
  DropDownAreaPnl->setMinimumHeight(kDropAreaHeight);
  connect(DropDownAreaPnl, &DropAreaPanel::pathsDropped, this, &TRepMainF::DropFiles);
  lay->addWidget(DropDownAreaPnl, 1);

  setCentralWidget(central);
}

void TRepMainF::createMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QMenu* newMenu = file->addMenu(QStringLiteral("&New"));
  // Each button has its Alt key; none is taken by the menu bar (File, Tools).
  const char* captions[] = {"Single &Search", "Single &Replace", "&Multi Search", "M&ulti Replace"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = newMenu->addAction(QString::fromLatin1(captions[i]));
    a->setObjectName(QStringLiteral("NewMI%1").arg(i + 1));
    a->setProperty(kTagProperty, i + 1);
    connect(a, &QAction::triggered, this, [this, a] { StartBtnClick(a); });
    NewMI[i] = a;
  }
  OpenM = file->addAction(QStringLiteral("Open"));
  OpenM->setObjectName(QStringLiteral("OpenMI"));
  OpenM->setShortcut(QKeySequence::Open);
  connect(OpenM, &QAction::triggered, this, &TRepMainF::OpenBtnClick);
  RecentFilesMI = file->addMenu(QStringLiteral("Recent Files"));
  RecentFilesMI->setObjectName(QStringLiteral("RecentFilesMI"));
  file->addSeparator();
  ExitM = file->addAction(QStringLiteral("Exit"));
  ExitM->setObjectName(QStringLiteral("ExitMI"));
  connect(ExitM, &QAction::triggered, this, &QWidget::close);

  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  OptionsM = tools->addAction(QStringLiteral("Options"));
  OptionsM->setObjectName(QStringLiteral("OptionsM"));
  connect(OptionsM, &QAction::triggered, this, &TRepMainF::OptionsMClick);

  AboutM = menuBar()->addAction(QStringLiteral("About"));
  AboutM->setObjectName(QStringLiteral("AboutMI"));
  connect(AboutM, &QAction::triggered, this, &TRepMainF::AboutMClick);
}

// ---- project windows -------------------------------------------------------

ProjectWindowHost* TRepMainF::createProjectWindow(int mode, const QString& caption) {
  ProjectWindowHost* host = factory_ ? factory_(mode, this) : nullptr;
  if (!host || !host->hostWidget()) return nullptr;
  QWidget* w = host->hostWidget();
  w->setAttribute(Qt::WA_DeleteOnClose);
  host->setCaption(caption);
  windows_.push_back({w, w, host});
  connect(w, &QObject::destroyed, this, &TRepMainF::forgetWindow);
  return host;
}

void TRepMainF::forgetWindow(QObject* widget) {
  for (int i = 0; i < windows_.size(); ++i) {
    if (windows_[i].key == widget) {
      ProjectWindowHost* host = windows_[i].host;
      windows_.removeAt(i);
      projectWindowClosed(host);
      return;
    }
  }
}

void TRepMainF::projectWindowClosed(ProjectWindowHost* window) {
  for (int i = 0; i < windows_.size(); ++i)
    if (windows_[i].host == window) windows_.removeAt(i--);
  // A run started with AutoCloseFlag ends the program with its window; while the
  // main window is closing its own windows this must not start a second close.
  if (Flags.AutoCloseFlag && !closingWindows_ && !closed_)
    QTimer::singleShot(0, this, &QWidget::close);
}

QList<ProjectWindowHost*> TRepMainF::projectWindows() const {
  QList<ProjectWindowHost*> list;
  for (const OpenWindow& w : windows_)
    if (w.widget) list << w.host;
  return list;
}

void TRepMainF::StartBtnClick(QObject* sender) {
  if (!sender) return;
  const int tag = sender->property(kTagProperty).toInt();
  if (tag < kModeSingleSearch || tag > kModeMultiReplace) return;
  newProject(tag);
}

ProjectWindowHost* TRepMainF::newProject(int mode) {
  ++ProjectCounter;
  ProjectWindowHost* host =
      createProjectWindow(mode, QStringLiteral("New Project%1").arg(ProjectCounter));
  if (!host) return nullptr;
  if (!DroppedFiles.isEmpty()) {
    std::vector<std::string> paths;
    for (const QString& p : DroppedFiles) paths.push_back(toCodePageBytes(toTString(p)));
    std::vector<std::string> rows;
    // Cancelled, the dropped paths stay for the next new project.
    const bool ok =
        dialogs_->importFiles(isVisible() ? this : nullptr, paths, mode,
                              toCodePageBytes(AppDefRec.DestDir), sourceDefaults(), rows);
    if (ok) {
      host->applySourceRows(rows);
      DroppedFiles.clear();
    }
  }
  host->hostWidget()->show();
  return host;
}

ProjectWindowHost* TRepMainF::openProjectFile(const QString& fileName) {
  // The project file brings its own mode.
  ProjectWindowHost* host =
      createProjectWindow(0, QStringLiteral("New Project%1").arg(ProjectCounter));
  if (!host) return nullptr;
  host->openProject(fileName);
  host->hostWidget()->show();
  return host;
}

void TRepMainF::OpenBtnClick() {
  Flags.AutoCloseFlag = false;
  ++ProjectCounter;
  QString name;
  name = dialogs_->openFile(this, QString(), QString(), projectFileFilter());
  if (name.isEmpty()) return;
  AddRecentFile(name);
  openProjectFile(name);
  BuildRecentMenu();
}

void TRepMainF::DropFiles(const QStringList& paths) {
  if (paths.isEmpty()) return;
  DroppedFiles.clear();
  const QString ext = projectFileExtension();
  for (const QString& path : paths) {
    const QFileInfo fi(path);
    if (!fi.exists()) continue;  // gone since it was dragged: skipped without a word
    // Only a file can be a project; a folder whose name ends in the extension
    // is a folder to search.
    if (fi.isFile() && path.toLower().endsWith(ext)) {
      Flags.AutoCloseFlag = false;
      ++ProjectCounter;
      openProjectFile(path);
    } else {
      DroppedFiles << path;
    }
  }
}

// ---- start-up, closing ------------------------------------------------------

void TRepMainF::StartupTimerTimer() {
  ++StartupTicks;
  if (StartupTicks == 1) {
    // The settings come first: everything after reads them.
    loadSettings();
    BuildRecentMenu();
  } else if (StartupTicks >= kLastStartupTick) {
    StartupTimer->stop();
    runCommandLine();
    if (Flags.hiddenAndAutoClose()) {
      hide();
    } else {
      show();
      raise();
      activateWindow();
    }
    emit startupFinished();
  }
}

void TRepMainF::closeEvent(QCloseEvent* event) {
  // A project window closing under AutoCloseFlag asks for this close again while
  // the loop below is still running; that request is already being served.
  if (closingWindows_) {
    event->ignore();
    return;
  }
  closingWindows_ = true;
  const QList<OpenWindow> open = windows_;
  for (int i = open.size() - 1; i >= 0; --i) {
    const OpenWindow& w = open[i];
    if (!w.widget) continue;
    if (!w.host->canClose()) continue;
    disconnect(w.widget, &QObject::destroyed, this, &TRepMainF::forgetWindow);
    for (int j = 0; j < windows_.size(); ++j)
      if (windows_[j].host == w.host) windows_.removeAt(j--);
    w.host->closeWindow();
  }
  closingWindows_ = false;
  if (!projectWindows().isEmpty()) {
    event->ignore();
    return;
  }
  closed_ = true;
  event->accept();
  emit mainWindowClosed();
}

// ---- dialogs ---------------------------------------------------------------

void TRepMainF::AboutMClick() {
  dialogs_->showAbout(this);
}

}  // namespace quillon
