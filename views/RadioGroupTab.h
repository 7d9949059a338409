#pragma once
// Tab enters a group of radio buttons at its checked button (the arrow keys then move
// within the group), whichever button had the focus last.

class QButtonGroup;

namespace quillon {

// Keeps it so from now on, as the checked button changes.
void tabEntersAtChecked(QButtonGroup* group);

}  // namespace quillon
