#pragma once
// Writing a changed copy so that nothing is lost: folders made as needed, the bytes
// written to a temporary name in the target's folder and renamed over the target (a
// reader sees the old file or the whole new one), and a numbered backup of whatever the
// copy replaces. Errors are values: false and the reason.

#include <sys/stat.h>

#include <string>
#include <vector>

namespace quillon {

// Makes the folder and its parents (0777 less the umask, as mkdir -p does). made (when
// given) gets the folders that were made, the outermost first.
bool makeFolders(const std::string& dir, std::string& reason,
                 std::vector<std::string>* made = nullptr);

// Temporary file ".<name>.quillon-XXXXXX" beside target, locked while it is written,
// synced, then renamed over target with the permission bits `mode`. owner: keep the
// file's owner and group (best effort: only a privileged user may give a file away).
bool writeAtomically(const std::string& target, const std::string& data, mode_t mode,
                     const struct stat* owner, std::string& reason);

// The numbered backup name for `path`: path + ".~N~" with N one more than the highest
// number already there (1 when there is none).
std::string nextBackupName(const std::string& path);

// Keeps what is at `path` under its next numbered backup name: a second name for the
// same file (hard link), so its bytes, owner, mode and times stay as they were; a copy
// where the file system has no hard links. backupPath gets the name.
bool keepNumberedBackup(const std::string& path, std::string& backupPath, std::string& reason);

// Removes our temporary files left in the folder by a run that was killed while it
// wrote them (".<name>.quillon-XXXXXX" that no writer holds locked). Returns how many.
int sweepStaleTemporaries(const std::string& folder);

// The folder part and the name part of a path.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

}  // namespace quillon
