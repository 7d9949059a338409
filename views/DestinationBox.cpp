/*
 * Lets the user choose between the default and a specific destination directory, with the path
 * field and browse button enabled only for the latter. The button group holds the choice, and
 * updateEnabled() derives the enabled state from it. text() returns the field's content whichever
 * radio is checked, so a caller has to ask specificSelected() too.
 */
#include "views/DestinationBox.h"

#include "views/ObjectNames.h"
#include "views/RadioGroupTab.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillon {

DestinationBox::DestinationBox(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  optionsBox = new QGroupBox(QStringLiteral("Destination Directory Options"), this);
  defaultRadio = new QRadioButton(QStringLiteral("Default Destination Directory"), optionsBox);
  specificRadio = new QRadioButton(QStringLiteral("Specific Destination Directory"), optionsBox);
  DestOptionsR = new QButtonGroup(this);
  // specificSelected() compares with these ids, so the two must change together.
  DestOptionsR->addButton(defaultRadio, 0);
  DestOptionsR->addButton(specificRadio, 1);
  auto* radios = new QHBoxLayout(optionsBox);
  radios->addWidget(defaultRadio);
  radios->addWidget(specificRadio);
  radios->addStretch(1);

  destLabel = new QLabel(QStringLiteral("  Destination Directory"), this);
  DestE = new QLineEdit(this);
  DestBtn = new QPushButton(QString::fromLatin1(kBrowseCaption), this);
  // In a dialog a push button is auto-default unless told otherwise, and Enter in the field could
  // press it.
  DestBtn->setAutoDefault(false);
  DestBtn->setToolTip(QStringLiteral("Browse"));
  DestBtn->setFixedWidth(DestBtn->fontMetrics().horizontalAdvance(DestBtn->text()) + 24);
  destLabel->setBuddy(DestE);

  auto* field = new QHBoxLayout;
  field->addWidget(destLabel);
  field->addWidget(DestE, 1);
  field->addWidget(DestBtn);

  setObjectNames({{defaultRadio, "DefaultDestR"}, {specificRadio, "SpecificDestR"},
                  {DestE, "DestE"}, {DestBtn, "DestBtn"}});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->addWidget(optionsBox);
  layout->addLayout(field);

  defaultRadio->setChecked(true);
  // The radio was checked before the connect below, so this first call is what disables the field
  // and button.
  updateEnabled();
  tabEntersAtChecked(DestOptionsR);
  // A switch toggles both radios, so this runs twice, to the same end.
  connect(DestOptionsR, &QButtonGroup::idToggled, this, [this] { updateEnabled(); });
}

bool DestinationBox::specificSelected() const { return DestOptionsR->checkedId() == 1; }

void DestinationBox::setSpecific(bool specific) {
  (specific ? specificRadio : defaultRadio)->setChecked(true);
  updateEnabled();
}

QString DestinationBox::text() const { return DestE->text(); }
void DestinationBox::setText(const QString& text) { DestE->setText(text); }

void DestinationBox::updateEnabled() {
  const bool on = specificSelected();
  DestE->setEnabled(on);
  DestBtn->setEnabled(on);
}

}  // namespace quillon
