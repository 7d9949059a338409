/*
 * Decides whether an ended search goes on into its replacement, and hands that run's own settings,
 * stamps and code page to ReplaceRun.
 */
#include "project/ReplaceAfterRun.h"

#include "project/ReplaceRun.h"
#include "project/RunControl.h"

namespace quillon {

bool replacesAfterRun(bool asked, int mode, const RunControl& run) {
  return asked && isReplaceMode(mode) && run.state() == RunControl::State::Ended &&
         !run.cancelled();
}

JobStamps replaceStampsOf(const RunControl& run) {
  JobStamps stamps;
  stamps.windowNumber = run.windowNumber();
  stamps.runStartTime = run.startTime();
  return stamps;
}

bool startReplaceStage(ReplaceRun& replace, const RunControl& run, const SearchJob& job,
                       const TFoundFileList& results, const ReplaceOptions& options) {
  // Must come before start(), which reads the left-out indexes and preview hashes from these
  // options.
  replace.setOptions(options);
  return replace.start(job.words, run.settings(), replaceStampsOf(run), results,
                       run.codePageAtStart());
}

}  // namespace quillon
