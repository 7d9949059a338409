#pragma once
// Per-process places of a run: the private temporary folder (mkdtemp under $TMPDIR, mode
// 0700, removed with everything in it when the process ends), the program directory and
// the window numbers. A shared, predictable folder would let two instances overwrite each
// other's files.

#include <string>

namespace quillon {

// The folder, with a trailing "/"; made on first use. Empty when it cannot be made.
const std::string& processTempDir();
// The directory of the running program, with a trailing "/".
std::string programDir();
// The next project window number of this process (1, 2, ...).
int nextWindowNumber();

}  // namespace quillon
