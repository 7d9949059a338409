/*
 * Updates the document first, waits for the old run next, and only then overwrites job, which that
 * run may still read.
 */
#include "project/RunStart.h"

#include "project/ProjectDocument.h"
#include "project/RunControl.h"

namespace quillon {

bool startProjectRun(ProjectDocument& doc, RunControl& run, SearchJob& job, bool single) {
  if (isSingleMode(doc.mode()) && single && !doc.takeSingleRuleFromPage()) doc.Words.clear();
  run.waitForPreviousRun();
  job = doc.job();
  return single ? run.startSingle() : run.startMulti();
}

}  // namespace quillon
