#pragma once
// The dialogs' defaults from the settings record.

#include "views/SourceFilters.h"
#include "views/TWordEditF.h"

namespace quillon {

struct TAppDefRec;

SourceDefaults sourceDefaultsOf(const TAppDefRec& settings);
WordDefaults wordDefaultsOf(const TAppDefRec& settings);

}  // namespace quillon
