#pragma once
// Starting a run of a project's job: what the window's Start and the hidden run both do
// before the threads go, so that both start the same run from the same document.

class QString;

namespace quillon {

class ProjectDocument;
class RunControl;
struct SearchJob;

// single: a single start (the Single Search page's rule, the single run's report). The
// page's rule is taken into the document; an empty search box leaves no rule, so that
// the start check says why. The previous run is waited for (its threads may still read
// the job), then job is fixed from the document for the run's whole length and the run
// started. False when the run refused to start (it said why).
bool startProjectRun(ProjectDocument& doc, RunControl& run, SearchJob& job, bool single);

}  // namespace quillon
