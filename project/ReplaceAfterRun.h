#pragma once
// The replacement stage that follows a search run (Start Replace in the window,
// -STARTREPLACE, or the Change page's button): when it goes on after a run, and how it
// starts over the run's results. The window and the hidden run both start it here.

#include "engine/JobModel.h"
#include "project/ResultRecord.h"

namespace quillon {

class ReplaceRun;
class RunControl;
struct ReplaceOptions;

// Whether a run that has just ended goes on into its replacement: it was asked for, the
// job is a replace mode and the run was not stopped (a stopped run is not what the
// replacement was asked for).
bool replacesAfterRun(bool asked, int mode, const RunControl& run);

// The stamps of the run whose records the replacement reads.
JobStamps replaceStampsOf(const RunControl& run);

// Starts the stage with options over results, with the rules and settings of the run
// (job: the job fixed at its start, not the word list as edited since) and the code page
// it read the files in. False when there is nothing to replace.
bool startReplaceStage(ReplaceRun& replace, const RunControl& run, const SearchJob& job,
                       const TFoundFileList& results, const ReplaceOptions& options);

}  // namespace quillon
