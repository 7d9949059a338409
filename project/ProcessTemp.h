#pragma once
// Per-process places of a run: the private temporary folder (mkdtemp under $TMPDIR, mode
// 0700, removed with everything in it when the process ends), the program directory and
// the window numbers. A shared, predictable folder would let two instances overwrite each
// other's files.

#include <string>

namespace quillon {

// The folder, with a trailing "/"; made on first use. Empty when it cannot be made.
// The process holds a lock on a file in it while it lives; making the folder first
// removes the folders of this user's earlier processes whose lock is free (they were
// killed before they could remove them).
const std::string& processTempDir();
// Removes the unlocked folders under baseDir whose lock file is at least minAgeSeconds
// old; returns how many.
int sweepStaleTempFolders(const std::string& baseDir, int minAgeSeconds);
// The directory of the program the user ran, with a trailing "/": the running program's
// own, or the folder setProgramDirFromOwn() named from it.
std::string programDir();
// For a program that runs from a fixed folder below the one of the program the user ran
// (the window program): programDir() becomes the folder `relative` names from this
// program's own (e.g. "../../bin"). Empty: this program's own folder again.
void setProgramDirFromOwn(const std::string& relative);
// A window number of this process for a run control made without a document (from
// 1000001 on; a project window passes its document's windowNumber()).
int nextWindowNumber();

}  // namespace quillon
