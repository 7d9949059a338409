#pragma once
// The undo journal of a replacement: one entry per written copy (where it went, the
// backup of what it replaced, the checksum and size of what was written), kept as a
// small text file so that a replacement can be undone after the window was closed or
// by a later hidden run. Undo puts every backup back in place of its copy (the very
// bytes, owner and times of the original) and removes the copies that replaced nothing,
// refusing a copy that changed since it was written.

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

inline constexpr const char* kUndoJournalName = ".quillon.undo";

struct UndoEntry {
  std::string target;       // the copy written
  std::string backupPath;   // what was there before, kept; empty: nothing was there or no backup
  bool createdNew = false;  // nothing was at target before
  uint64_t writtenHash = 0;
  int64_t writtenSize = 0;
};

struct UndoJournal {
  double writtenAt = 0;  // days since 1899-12-30
  std::vector<UndoEntry> entries;
  std::vector<std::string> madeFolders;  // made for the copies, outermost first
};

// Writes the journal of a replacement as it goes: each copy's entry is added as soon as
// the copy is in place, so that even a killed run can be undone up to its last copy. The
// journal (an earlier one of the folder is replaced) is made at the first entry.
class UndoJournalWriter {
 public:
  explicit UndoJournalWriter(std::string path, double writtenAt);
  ~UndoJournalWriter();
  UndoJournalWriter(const UndoJournalWriter&) = delete;
  UndoJournalWriter& operator=(const UndoJournalWriter&) = delete;
  bool add(const UndoEntry& entry);
  // A folder the replacement made for its copies (undo removes it when it is empty).
  bool addMadeFolder(const std::string& folder);
  // Syncs and closes; false (and the reason) when an entry could not be written.
  bool finish(std::string& reason);
  bool started() const { return fd_ >= 0 || failed_; }
  const std::string& path() const { return path_; }

 private:
  bool addLine(const std::string& line);
  std::string path_;
  double writtenAt_ = 0;
  int fd_ = -1;
  bool failed_ = false;
  std::string reason_;
};

// Writes the journal (temporary name, sync, rename). False and the reason on failure.
bool writeUndoJournal(const std::string& path, const UndoJournal& journal, std::string& reason);
// Reads a journal written by writeUndoJournal; false and the reason when it cannot be read
// or is not one.
bool readUndoJournal(const std::string& path, UndoJournal& journal, std::string& reason);

// The journal of a folder: <folder>/.quillon.undo; a path that names a file is taken as is.
std::string undoJournalPathFor(const std::string& folderOrFile);

// The folder the journal of these copies goes into: the deepest folder that holds all of
// them, or, when that lies inside one of `roots` (destination folders), that root.
std::string undoJournalFolder(const std::vector<std::string>& targets,
                              const std::vector<std::string>& roots);

enum class UndoOutcome { Restored, Removed, Refused };

struct UndoFileResult {
  std::string target;
  UndoOutcome outcome = UndoOutcome::Refused;
  std::string reason;  // when Refused
};

// Undoes the entries, the last written first. Each restored or removed entry leaves the
// journal; the journal is removed when none is left, else rewritten with those refused.
// Folders the replacement made are removed when they are empty again.
std::vector<UndoFileResult> undoReplacement(const std::string& journalPath, std::string& error);

}  // namespace quillon
