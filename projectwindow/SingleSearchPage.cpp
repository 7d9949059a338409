/*
 * Lays out the page for one source and one rule and moves its contents to and from
 * SinglePageFields. The document holds the lasting state; the widgets are a view that toFields()
 * reads and fromFields() refills. Methods that change the source or the file format first call the
 * host's pageToDocument(), so that typed text is not lost when the document is used or the page
 * refilled. The three text boxes are addressed as targets 1 to 3, kept at indexes 0 to 2 of the
 * arrays. applyMode() decides which of the widgets are visible.
 */
#include "projectwindow/SingleSearchPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "project/ProjectDocument.h"
#include "project/QtTextConvert.h"
#include "project/settings/AppSettings.h"
#include "projectwindow/PageWidgets.h"
#include "projectwindow/ProjectPageHost.h"
#include "projectwindow/WindowTexts.h"
#include "views/DialogDefaults.h"
#include "views/Dialogs.h"
#include "views/TFileFormatSelF.h"

namespace quillon {

namespace {
// applyMode() fixes the two panels to one of these pairs of heights; the replace pair is taller,
// as it also has the Destination row and three boxes.
constexpr int kTopHeightSearch = 70;
constexpr int kTextHeightSearch = 171;
constexpr int kTopHeightReplace = 116;
constexpr int kTextHeightReplace = 281;
// The boxes' object names and captions, in their order (targets 1..3).
constexpr const char* kBoxNames[3] = {"searchText", "subMatchText", "replaceText"};
constexpr const char* kBoxCaptions[3] = {"Search Text", "Sub Match Text", "Replace Text"};
}  // namespace

// No tab order is set, so Tab follows the order of creation: source row, text boxes, options. The
// layout must be in place before createOptions(), which adds its grid to it.
SingleSearchPage::SingleSearchPage(ProjectDocument& doc, const TAppDefRec& settings,
                                   ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(settings), host_(host) {
  setObjectName(QStringLiteral("singleSearchPage"));
  auto* lay = new QVBoxLayout(this);
  createSourceFields();
  lay->addWidget(sourcePanel_);
  createSystemVariableMenu();
  createTextBoxes();
  lay->addWidget(textsPanel_);
  createOptions();
  lay->addStretch();
}

void SingleSearchPage::createSourceFields() {
  sourcePanel_ = new QWidget(this);
  sourcePanel_->setObjectName(QStringLiteral("singleSourcePanel"));
  auto* top = new QGridLayout(sourcePanel_);
  top->setContentsMargins(0, 0, 0, 0);
  top->setAlignment(Qt::AlignTop);
  auto* sourceLabel = new QLabel(QStringLiteral("Source"), sourcePanel_);
  sourceLabel->setObjectName(QStringLiteral("singleSourceLabel"));
  top->addWidget(sourceLabel, 0, 0);
  source_ = new QLineEdit(sourcePanel_);
  source_->setObjectName(QStringLiteral("singleSourceField"));
  source_->setReadOnly(true);
  // The source is chosen with "..." or by dropping, never typed: the field must not
  // look as if it took typing.
  QPalette look = source_->palette();
  look.setColor(QPalette::Base, look.color(QPalette::Window));
  source_->setPalette(look);
  source_->setPlaceholderText(L(wintext::kSourceFieldHint));
  source_->setToolTip(L(wintext::kSourceFieldHint));
  // A read-only line edit refuses drops itself, so eventFilter() has to take them before the
  // field's own handlers do.
  source_->installEventFilter(this);
  source_->setAcceptDrops(true);
  sourceButton_ = new QPushButton(QStringLiteral("..."), sourcePanel_);
  sourceButton_->setObjectName(QStringLiteral("chooseSourceButton"));
  sourceButton_->setFixedWidth(32);
  connect(sourceButton_, &QPushButton::clicked, this, &SingleSearchPage::chooseSource);
  top->addWidget(source_, 0, 1);
  top->addWidget(sourceButton_, 0, 2);
  destLabel_ = new QLabel(QStringLiteral("Destination"), sourcePanel_);
  destLabel_->setObjectName(QStringLiteral("singleDestinationLabel"));
  dest_ = new QLineEdit(sourcePanel_);
  dest_->setObjectName(QStringLiteral("singleDestinationField"));
  // Only typing (not a source filling the field in) makes it the source's destination.
  connect(dest_, &QLineEdit::textEdited, this, [this] { doc_.SinglePage.destTyped = true; });
  top->addWidget(destLabel_, 1, 0);
  top->addWidget(dest_, 1, 1, 1, 2);
}

// Copies the items instead of borrowing the menu, because the word editor made here is a local
// object and takes its menu with it when this method returns.
void SingleSearchPage::createSystemVariableMenu() {
  sysVarMenu_ = new QMenu(this);
  sysVarMenu_->setObjectName(QStringLiteral("systemVariableMenu"));
  // The system-variable menu of the word editor, item for item.
  TWordEditF source(kModeSingleReplace, TWordObj{}, false, nullptr);
  // A std::function, so that the lambda can call itself for submenus. Separators and hidden items
  // are left out of the copy.
  std::function<void(QMenu*, QMenu*)> copy = [&](QMenu* from, QMenu* to) {
    for (QAction* a : from->actions()) {
      if (QMenu* sub = a->menu()) {
        copy(sub, to->addMenu(sub->title()));
      } else if (a->isVisible() && !a->isSeparator()) {
        QAction* c = to->addAction(a->text());
        // The name is kept by value, as the original action is gone by the time the copy is
        // triggered. insertSystemVariable() works from this name.
        const QString name = a->objectName();
        // sysVarTarget_ is read when the item is chosen, not now, so one menu serves all three
        // boxes.
        connect(c, &QAction::triggered, this,
                [this, name] { insertSystemVariable(sysVarTarget_, name); });
      }
    }
  };
  copy(source.SysVarPUP, sysVarMenu_);
}

void SingleSearchPage::createTextBoxes() {
  textsPanel_ = new QWidget(this);
  textsPanel_->setObjectName(QStringLiteral("singleTextsPanel"));
  auto* texts = new QGridLayout(textsPanel_);
  texts->setContentsMargins(0, 0, 0, 0);
  // Made column by column, in the order Tab walks them: a box's links sit above it.
  for (int i = 0; i < 3; ++i) {
    const size_t k = size_t(i);
    const QString name = QLatin1String(kBoxNames[i]);
    boxLabels_[k] = new QLabel(L(kBoxCaptions[i]), textsPanel_);
    boxLabels_[k]->setObjectName(name + QStringLiteral("Label"));
    hexLinks_[k] = linkButton(QStringLiteral("Enter Hex Data"), textsPanel_);
    hexLinks_[k]->setObjectName(name + QStringLiteral("HexLink"));
    sysVarLinks_[k] = linkButton(QStringLiteral("Use Sys.Var"), textsPanel_);
    sysVarLinks_[k]->setObjectName(name + QStringLiteral("SysVarLink"));
    boxes_[k] = pageTextBox(textsPanel_);
    boxes_[k]->setObjectName(name + QStringLiteral("Box"));
    // The box must exist before its RuleTextField is made; from here on the page reads and sets
    // the rule's texts through fields_.
    fields_[k] = RuleTextField(boxes_[k]);
    connect(hexLinks_[k], &QPushButton::clicked, this, [this, i] { enterHexData(i + 1); });
    connect(sysVarLinks_[k], &QPushButton::clicked, this, [this, i] {
      // Set before the menu opens: popup() returns at once and the choice arrives later, through
      // the action's handler.
      sysVarTarget_ = i + 1;
      QPushButton* link = sysVarLinks_[size_t(i)];
      // The point (0, height) is the link's lower left corner, so the menu opens just under it.
      sysVarMenu_->popup(link->mapToGlobal(QPoint(0, link->height())));
    });
    auto* head = new QHBoxLayout;
    head->addWidget(boxLabels_[k]);
    head->addStretch();
    head->addWidget(hexLinks_[k]);
    head->addWidget(sysVarLinks_[k]);
    texts->addLayout(head, 0, i);
    texts->addWidget(boxes_[k], 1, i);
  }
}

void SingleSearchPage::createOptions() {
  auto* boxesRow = new QGridLayout;
  caseSensitive_ = new QCheckBox(QStringLiteral("Case Sensitive"), this);
  caseSensitive_->setObjectName(QStringLiteral("caseSensitiveBox"));
  wholeWords_ = new QCheckBox(QStringLiteral("Whole Words Only"), this);
  wholeWords_->setObjectName(QStringLiteral("wholeWordsBox"));
  regex_ = new QCheckBox(QStringLiteral("Regular Expressions"), this);
  regex_->setObjectName(QStringLiteral("regexBox"));
  keepCase_ = new QCheckBox(QStringLiteral("Keep Case Options"), this);
  keepCase_->setObjectName(QStringLiteral("keepCaseBox"));
  boxesRow->addWidget(caseSensitive_, 0, 0);
  boxesRow->addWidget(wholeWords_, 0, 1);
  boxesRow->addWidget(regex_, 1, 0);
  boxesRow->addWidget(keepCase_, 1, 1);
  auto* onMatchedLabel = new QLabel(QStringLiteral("On matched"), this);
  onMatchedLabel->setObjectName(QStringLiteral("onMatchedLabel"));
  onMatched_ = new QComboBox(this);
  onMatched_->setObjectName(QStringLiteral("onMatchedChoice"));
  // The position in this list is what toFields() stores as onMatchedIndex, so reordering the items
  // changes what a stored index selects.
  for (const char* item : wintext::kOnMatchedItems) onMatched_->addItem(L(item));
  boxesRow->addWidget(onMatchedLabel, 2, 0);
  boxesRow->addWidget(onMatched_, 2, 1);
  fileFormatButton_ = new QPushButton(QStringLiteral("File Format Options"), this);
  fileFormatButton_->setObjectName(QStringLiteral("fileFormatButton"));
  connect(fileFormatButton_, &QPushButton::clicked, this, &SingleSearchPage::chooseFileFormat);
  boxesRow->addWidget(fileFormatButton_, 3, 0);
  // The empty third column takes the spare width and keeps the options together at the left.
  boxesRow->setColumnStretch(2, 1);
  // The cast relies on the constructor having installed a QVBoxLayout. The grid is added before
  // the closing stretch and so stays above it.
  static_cast<QVBoxLayout*>(layout())->addLayout(boxesRow);
}

// Hides the replace-only widgets without clearing them. Their contents survive a change of mode,
// and toFields() still reads them while they are hidden.
void SingleSearchPage::applyMode(int mode) {
  const bool wide = mode == kModeSingleReplace;
  // The casts give the list one element type, which it can not deduce from mixed widget pointers.
  for (QWidget* w : {static_cast<QWidget*>(boxLabels_[1]), static_cast<QWidget*>(boxes_[1]),
                     static_cast<QWidget*>(boxLabels_[2]), static_cast<QWidget*>(boxes_[2]),
                     static_cast<QWidget*>(keepCase_), static_cast<QWidget*>(destLabel_),
                     static_cast<QWidget*>(dest_)})
    w->setVisible(wide);
  for (size_t i = 1; i < 3; ++i) {
    hexLinks_[i]->setVisible(wide);
    sysVarLinks_[i]->setVisible(wide);
  }
  if (auto* texts = qobject_cast<QGridLayout*>(textsPanel_->layout())) {
    // The search box takes the whole row when it is alone.
    texts->setColumnStretch(0, 1);
    // A stretch of 0 lets the columns of the hidden boxes give up their width.
    texts->setColumnStretch(1, wide ? 1 : 0);
    texts->setColumnStretch(2, wide ? 1 : 0);
  }
  sourcePanel_->setFixedHeight(wide ? kTopHeightReplace : kTopHeightSearch);
  textsPanel_->setFixedHeight(wide ? kTextHeightReplace : kTextHeightSearch);
}

// Leaves sourceText and destTyped as the caller had them: the source field is only a display, and
// destTyped is set by the typing handler.
void SingleSearchPage::toFields(SinglePageFields& f) const {
  f.destDir = toTString(dest_->text());
  f.searchText = fields_[0].get();
  f.subMatchText = fields_[1].get();
  f.replaceText = fields_[2].get();
  f.caseSens = caseSensitive_->isChecked();
  f.keepCase = keepCase_->isChecked();
  f.wholeWords = wholeWords_->isChecked();
  f.regExUse = regex_->isChecked();
  f.onMatchedIndex = onMatched_->currentIndex();
}

// setText() does not emit textEdited, so filling the destination here does not count as typing and
// leaves destTyped alone.
void SingleSearchPage::fromFields(const SinglePageFields& f) {
  source_->setText(toQString(f.sourceText));
  dest_->setText(toQString(f.destDir));
  fields_[0].set(f.searchText);
  fields_[1].set(f.subMatchText);
  fields_[2].set(f.replaceText);
  caseSensitive_->setChecked(f.caseSens);
  keepCase_->setChecked(f.keepCase);
  wholeWords_->setChecked(f.wholeWords);
  regex_->setChecked(f.regExUse);
  onMatched_->setCurrentIndex(f.onMatchedIndex);
}

QString SingleSearchPage::destination() const { return dest_->text(); }

// With no source yet, the dialog's rows go through ApplySourceRows(). Otherwise the first source
// is edited and put back as the only one. Cancelling either dialog leaves the document untouched.
void SingleSearchPage::chooseSource() {
  if (doc_.Sources.empty()) {
    std::vector<std::string> rows;
    if (Dialogs::of(this).newSource(window(), host_.defaultDest(true), doc_.mode(),
                                    sourceDefaultsOf(settings_), rows)) {
      host_.pageToDocument();
      doc_.ApplySourceRows(rows);
    }
    return;
  }
  // Edited as a copy, so that Cancel needs no undoing.
  TSrcFileSelRec copy = doc_.Sources.front();
  if (!Dialogs::of(this).editSource(window(), host_.defaultDest(true), doc_.mode(),
                                    sourceDefaultsOf(settings_), copy))
    return;
  // Must come before the changes below: fromFields() at the end refills every widget from
  // doc_.SinglePage and would put older values over what was typed.
  host_.pageToDocument();
  // The single page shows the edited source as the rows would.
  doc_.Sources.clear();
  doc_.Sources.push_back(copy);
  doc_.setModified(true);
  doc_.notifySourcesChanged();
  doc_.SinglePage.destDir = copy.DestDir;
  // The destination now comes from the source, so it no longer counts as typed.
  doc_.SinglePage.destTyped = false;
  doc_.SinglePage.sourceText = copy.SourceKind == 'F'
                                   ? copy.SourcePath + copy.IncludeMasks
                                   : copy.SourcePath + T(" +(") + copy.IncludeMasks + T(") -(") +
                                         copy.ExcludeMasks + T(") /Sub Dirs=") +
                                         TString(1, TChar(copy.SubDirs));
  fromFields(doc_.SinglePage);
}

void SingleSearchPage::enterHexData(int target) {
  // A target out of range goes to the nearest box: 0 to the search box, 9 to the replace box.
  RuleTextField& field = fields_[size_t(std::clamp(target, 1, 3) - 1)];
  TString text = field.get();
  // The box is changed only if the dialog is accepted.
  if (Dialogs::of(this).hexData(window(), text)) field.set(text);
}

// Turns a menu item's object name into a variable: svpupsecX adds @svX to the box. A name without
// the prefix is ignored.
void SingleSearchPage::insertSystemVariable(int target, const QString& itemName) {
  static const QString kPrefix = QStringLiteral("svpupsec");
  if (!itemName.startsWith(kPrefix)) return;
  QPlainTextEdit* box = fields_[size_t(std::clamp(target, 1, 3) - 1)].edit();
  // Appended to the whole text, after its last line break.
  box->setPlainText(box->toPlainText() + QStringLiteral("@sv") + itemName.mid(kPrefix.size()));
}

// The page goes to the document and its rule is taken from there first, so that the options shown
// belong to what is typed now.
void SingleSearchPage::chooseFileFormat() {
  host_.pageToDocument();
  doc_.takeSingleRuleFromPage();
  // With an empty search box there is no rule yet: the options are kept for the one
  // the page gives once a text is typed.
  TWordObj holder = doc_.singlePageScope();
  FileFormatScope scope = scopeOf(holder);
  // Cancelling stores no options, though the page's texts have been taken into the document by
  // then.
  if (!Dialogs::of(this).fileFormat(window(), scope)) return;
  applyScope(holder, scope);
  doc_.setSinglePageScope(holder);
}

// Without the filter a drop reaches the read-only field itself, which refuses it.
void SingleSearchPage::stopTakingDrops() { source_->removeEventFilter(this); }

// Only events of the source field are tried as drops. Returning true keeps a taken drop from the
// field's own handling; everything else goes on as usual.
bool SingleSearchPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == source_ &&
      takePathDrop(event, [this](const QStringList& paths) { host_.dropPaths(paths, true); }))
    return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace quillon
