/*
 * Leaves the Tab stop on a group's checked button alone, once at the call and again each time a
 * button is switched on.
 */
#include "views/RadioGroupTab.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace quillon {
namespace {

void giveTabToChecked(QButtonGroup* group) {
  QAbstractButton* checked = group->checkedButton();
  if (!checked) return;  // with none checked, each keeps its own
  for (QAbstractButton* b : group->buttons()) {
    // Only the Tab bit changes, so a button that takes focus by click still does.
    const Qt::FocusPolicy p = b->focusPolicy();
    b->setFocusPolicy(b == checked ? Qt::FocusPolicy(p | Qt::TabFocus)
                                   : Qt::FocusPolicy(p & ~Qt::TabFocus));
  }
}

}  // namespace

void tabEntersAtChecked(QButtonGroup* group) {
  giveTabToChecked(group);
  QObject::connect(group, &QButtonGroup::buttonToggled, group, [group](QAbstractButton*, bool on) {
    if (on) giveTabToChecked(group);
  });
}

}  // namespace quillon
