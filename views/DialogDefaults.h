#pragma once
// Wiring of the dialogs to the program: their defaults from the settings record and
// their messages through the main window's message window.

#include "views/SourceFilters.h"
#include "views/TWordEditF.h"

namespace quillon {

struct TAppDefRec;
class UserDialogs;

SourceDefaults sourceDefaultsOf(const TAppDefRec& settings);
WordDefaults wordDefaultsOf(const TAppDefRec& settings);

// Sends the dialogs' messages (kind 0) and yes/no questions (kind 2) to dialogs;
// null puts the toolkit's own boxes back. The pickers stay as they are.
void routeViewMessagesTo(UserDialogs* dialogs);

}  // namespace quillon
