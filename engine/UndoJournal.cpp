/*
 * Records which files a replacement wrote and later takes those copies back. UndoJournalWriter
 * appends one text line per made folder and per copy while the run goes on, and readUndoJournal
 * parses the same lines again. undoReplacement walks the entries backwards, checks by size and
 * hash that each target is still what was written, then removes it or renames its backup over it.
 * Entries it refuses go into a rewritten journal, so that a later undo can try them again.
 */
#include "engine/UndoJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "engine/ContentHash.h"
#include "engine/CopyWriter.h"
#include "engine/FileIo.h"
#include "engine/Formats.h"

namespace quillon {
namespace {

constexpr const char* kJournalHeader = "quillon-undo 1";

// Paths may hold any byte but NUL: tab, line feed, carriage return and "%" are escaped.
std::string escapeField(const std::string& s) {
  std::string out;
  for (const char c : s) {
    // "%" is escaped too, or a name holding the text %09 would come back with a tab: it is stored
    // as %2509, while a real tab is stored as %09.
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      static const char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
      out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts only what escapeField writes after a "%", two upper-case hex digits: %0a, or %0 at the
// end, gives false.
bool unescapeField(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    const int hi = i + 1 < s.size() ? hexValue(s[i + 1]) : -1;
    const int lo = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Empty fields are kept, so a copy line without a backup, which ends in a tab, still gives six
// parts. An empty line gives one empty part, so the first part can be read without a check.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    parts.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return parts;
}

std::string errnoText(int e) { return std::strerror(e); }

std::string withSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

std::string entryLine(const UndoEntry& e) {
  std::ostringstream out;
  // The hash is in hex and the size in decimal, as readUndoJournal parses them. Without std::dec a
  // size of 255 would be written as ff and read back as 0.
  out << "copy\t" << (e.createdNew ? "new" : "over") << '\t' << std::hex << e.writtenHash
      << std::dec << '\t' << e.writtenSize << '\t' << escapeField(e.target) << '\t'
      << escapeField(e.backupPath) << '\n';
  return out.str();
}

std::string headerLines(double writtenAt) {
  std::ostringstream out;
  // 17 significant digits bring a finite double back to the same value through strtod.
  out.precision(17);
  out << kJournalHeader << '\n' << "written\t" << writtenAt << '\n';
  return out.str();
}

bool writeAllTo(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // write may take only part of the data, so done moves on by what it took; a call interrupted
    // by a signal is repeated.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

UndoJournalWriter::UndoJournalWriter(std::string path, double writtenAt)
    : path_(std::move(path)), writtenAt_(writtenAt) {}

// A writer dropped without finish still syncs and closes its file, but the reason of a failure is
// lost.
UndoJournalWriter::~UndoJournalWriter() {
  std::string ignored;
  finish(ignored);
}

bool UndoJournalWriter::addMadeFolder(const std::string& folder) {
  return addLine("folder\t" + escapeField(folder) + "\n");
}

bool UndoJournalWriter::add(const UndoEntry& entry) { return addLine(entryLine(entry)); }

// The first line creates or truncates the file and writes the header, so a run that records
// nothing leaves an older journal untouched. A failure sticks: later lines are refused and reason_
// keeps the first cause.
bool UndoJournalWriter::addLine(const std::string& line) {
  if (failed_) return false;
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0 || !writeAllTo(fd_, headerLines(writtenAt_))) {
      failed_ = true;
      reason_ = "can not write the undo journal " + path_ + ": " + errnoText(errno);
      return false;
    }
  }
  // One write per entry, so a kill leaves whole lines (a cut last line is left out).
  if (!writeAllTo(fd_, line)) {
    failed_ = true;
    reason_ = "can not write the undo journal " + path_ + ": " + errnoText(errno);
    return false;
  }
  return true;
}

// Must come after the last add: it sets fd_ to -1, and a further line would open the path again
// with O_TRUNC and drop what was recorded. A second call only repeats the answer.
bool UndoJournalWriter::finish(std::string& reason) {
  if (fd_ >= 0) {
    if (::fsync(fd_) != 0 && !failed_) {
      failed_ = true;
      reason_ = "can not write the undo journal " + path_ + ": " + errnoText(errno);
    }
    ::close(fd_);
    fd_ = -1;
  }
  reason = reason_;
  return !failed_;
}

bool writeUndoJournal(const std::string& path, const UndoJournal& journal, std::string& reason) {
  std::string out = headerLines(journal.writtenAt);
  for (const std::string& f : journal.madeFolders) out += "folder\t" + escapeField(f) + "\n";
  for (const UndoEntry& e : journal.entries) out += entryLine(e);
  return writeAtomically(path, out, 0600, nullptr, reason);
}

bool readUndoJournal(const std::string& path, UndoJournal& journal, std::string& reason) {
  journal = UndoJournal{};
  std::string bytes;
  if (!fileio::readWholeFile(path, bytes)) {
    reason = "can not read the undo journal " + path;
    return false;
  }
  // A line cut short by a killed writer is not an entry.
  const size_t lastEnd = bytes.rfind('\n');
  bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  std::istringstream in(bytes);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHeader) {
    reason = path + " is not an undo journal";
    return false;
  }
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> f = splitTabs(line);
    if (f[0] == "written" && f.size() == 2) {
      journal.writtenAt = std::strtod(f[1].c_str(), nullptr);
      continue;
    }
    std::string folder;
    if (f[0] == "folder" && f.size() == 2 && unescapeField(f[1], folder)) {
      journal.madeFolders.push_back(std::move(folder));
      continue;
    }
    // What is left must be a complete copy line. A folder line with a bad escape ends up here too,
    // and one bad line refuses the whole journal, so undoReplacement touches no file.
    UndoEntry e;
    if (f[0] != "copy" || f.size() != 6 || (f[1] != "new" && f[1] != "over") ||
        !unescapeField(f[4], e.target) || !unescapeField(f[5], e.backupPath) || e.target.empty()) {
      reason = "the undo journal " + path + " is damaged";
      return false;
    }
    e.createdNew = f[1] == "new";
    e.writtenHash = std::strtoull(f[2].c_str(), nullptr, 16);
    e.writtenSize = std::strtoll(f[3].c_str(), nullptr, 10);
    journal.entries.push_back(std::move(e));
  }
  return true;
}

std::string undoJournalPathFor(const std::string& folderOrFile) {
  struct stat st {};
  // A path that stat can not find counts as a folder; only an existing non-folder is taken as the
  // journal itself.
  if (::stat(folderOrFile.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return folderOrFile;
  return withSlash(folderOrFile) + kUndoJournalName;
}

// Gives the deepest folder that holds all targets, or the shortest of the roots that holds that
// folder. Names are compared with their trailing slash, so /a/b does not pass for a parent of
// /a/bc.
std::string undoJournalFolder(const std::vector<std::string>& targets,
                              const std::vector<std::string>& roots) {
  if (targets.empty()) return {};
  std::string common = withSlash(folderOf(targets.front()));
  for (const std::string& t : targets) {
    const std::string folder = withSlash(folderOf(t));
    while (!common.empty() && folder.compare(0, common.size(), common) != 0) {
      // Without dropping the last slash first, rfind would find it again and common would not
      // shrink. For /a/b/ against /a/bc/ it becomes /a/b, then /a/, which matches.
      common.pop_back();
      const size_t slash = common.rfind('/');
      common = slash == std::string::npos ? std::string() : common.substr(0, slash + 1);
    }
  }
  std::string best = common;
  for (const std::string& r : roots) {
    const std::string root = withSlash(r);
    if (root.size() < best.size() && common.compare(0, root.size(), root) == 0) best = root;
  }
  // The root folder "/" keeps its slash, as it would otherwise become empty.
  if (best.size() > 1 && best.back() == '/') best.pop_back();
  return best;
}

std::vector<UndoFileResult> undoReplacement(const std::string& journalPath, std::string& error) {
  std::vector<UndoFileResult> results;
  UndoJournal journal;
  if (!readUndoJournal(journalPath, journal, error)) return results;
  UndoJournal left = journal;
  left.entries.clear();
  // Last copy first: if a target was written twice, putting back the later backup brings back the
  // content that the earlier entry's hash expects.
  for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
    const UndoEntry& e = *it;
    UndoFileResult r;
    r.target = e.target;
    auto refuse = [&](const std::string& why) {
      r.outcome = UndoOutcome::Refused;
      r.reason = why;
      // The walk runs backwards, so inserting at the front keeps the refused entries in their
      // recorded order.
      left.entries.insert(left.entries.begin(), e);
    };
    struct stat st {};
    const std::optional<uint64_t> now = contentHashOfFile(e.target);
    if (::lstat(e.target.c_str(), &st) != 0) {
      refuse("it is gone");
    } else if (!now || *now != e.writtenHash || int64_t(st.st_size) != e.writtenSize) {
      refuse("it changed after the replacement");
    } else if (e.createdNew) {
      if (::unlink(e.target.c_str()) == 0)
        r.outcome = UndoOutcome::Removed;
      else
        refuse("can not remove it: " + errnoText(errno));
    } else if (e.backupPath.empty()) {
      refuse("no backup was kept of what it replaced");
    } else if (::lstat(e.backupPath.c_str(), &st) != 0) {
      refuse("its backup " + e.backupPath + " is gone");
    } else if (::rename(e.backupPath.c_str(), e.target.c_str()) == 0) {
      r.outcome = UndoOutcome::Restored;
    } else {
      // A failed rename leaves target and backup as they were, for instance when the two are on
      // different file systems.
      refuse("can not put its backup back: " + errnoText(errno));
    }
    results.push_back(std::move(r));
  }
  // Refusals are told in the results; from here on error speaks only of the journal file.
  error.clear();
  // Folders made for the copies go too, deepest first; one that is not empty (a refused
  // copy, the user's own files) stays.
  auto removeMadeFolders = [&] {
    for (auto it = journal.madeFolders.rbegin(); it != journal.madeFolders.rend(); ++it)
      if (::rmdir(it->c_str()) != 0 && errno != ENOENT)
        left.madeFolders.insert(left.madeFolders.begin(), *it);
  };
  if (left.entries.empty()) {
    // The journal goes before the folders: it may lie in one of them, and rmdir removes only empty
    // ones.
    if (::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
      error = "can not remove the undo journal " + journalPath + ": " + errnoText(errno);
    removeMadeFolders();
  } else {
    removeMadeFolders();
    writeUndoJournal(journalPath, left, error);
  }
  return results;
}

}  // namespace quillon
