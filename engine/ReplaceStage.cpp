// The replacement stage for one found file: its replacements from the rule position
// files, the changed bytes, and the atomic write into the destination folder.
#include "engine/ReplaceStage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/Formats.h"
#include "engine/MatchEngine.h"
#include "engine/RegexObj.h"
#include "engine/SysVars.h"
#include "engine/TextUtil.h"

namespace quillon {
namespace {

constexpr size_t kRecordSize = 8;
// Bytes of the target's name kept in its temporary file's name.
constexpr size_t kTempNameRoom = 200;
// Last-write times are compared in days; the record keeps milliseconds.
constexpr double kDateTolerance = 2.0 / 86400000.0;

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dirName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string errnoText(int e) { return std::strerror(e); }

int32_t readLe32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

// A rule's matches in the file; a missing position file means none.
bool readPositions(const std::string& name, std::vector<std::pair<int64_t, int64_t>>& out,
                   std::string& reason) {
  out.clear();
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 && errno == ENOENT) return true;
  std::string bytes;
  if (!fileio::readWholeFile(name, bytes)) {
    reason = "can not read its position file " + name;
    return false;
  }
  if (bytes.size() % kRecordSize != 0) {
    reason = "its position file " + name + " is damaged";
    return false;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size(); i += kRecordSize)
    out.emplace_back(readLe32(p + i), readLe32(p + i + 4));
  return true;
}

// Makes the folder and its parents (0777 less the umask, as mkdir -p does).
bool makeFolders(const std::string& dir, std::string& reason) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    reason = "the destination " + dir + " is not a folder";
    return false;
  }
  const std::string parent = dirName(dir);
  if (parent != dir && !makeFolders(parent, reason)) return false;
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    reason = "can not create the destination folder " + dir + ": " + errnoText(errno);
    return false;
  }
  return true;
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Temporary file in the target's folder, renamed over the target: a reader sees the old
// file or the whole new one, never a part.
// owner: set to keep the file's owner and group (a file replaced in place); best effort,
// as only a privileged user may give a file away.
bool writeAtomically(const std::string& target, const std::string& data, mode_t mode,
                     const struct stat* owner, std::string& reason) {
  // Cut so that a name near the longest allowed still leaves room for the suffix.
  std::string tmpl =
      dirName(target) + "/." + baseName(target).substr(0, kTempNameRoom) + ".quillon-XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    reason = "can not write into " + dirName(target) + ": " + errnoText(errno);
    return false;
  }
  bool ok = writeAll(fd, data);
  int err = ok ? 0 : errno;
  if (ok && owner && (owner->st_uid != ::geteuid() || owner->st_gid != ::getegid())) {
    [[maybe_unused]] const int ignored = ::fchown(fd, owner->st_uid, owner->st_gid);
  }
  if (ok && ::fchmod(fd, mode) != 0) ok = false, err = errno;
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(tmpl.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(tmpl.c_str());
    reason = "can not write " + target + ": " + errnoText(err);
  }
  return ok;
}

ReplaceFileResult fail(ReplaceFileResult r, const std::string& reason) {
  r.outcome = ReplaceOutcome::Failed;
  r.reason = reason;
  return r;
}

ReplaceFileResult replaceChecked(const ReplaceContext& ctx, const ReplaceFileInput& file) {
  ReplaceFileResult result;
  result.destPath = changedCopyPath(file.destDir, file.fullPath);
  if (file.byFileName) {
    result.outcome = ReplaceOutcome::Skipped;
    result.reason = "it was found by its file name";
    return result;
  }
  if (!file.textFile.empty() && file.textFile != file.fullPath) {
    result.outcome = ReplaceOutcome::Skipped;
    result.reason = "it is a document read through a converted copy";
    return result;
  }
  if (result.destPath.empty()) return fail(result, "it has no destination folder");
  if (!ctx.words || !ctx.settings) return fail(result, "the run has no rules");
  if (!ctx.codePage.empty() && ctx.codePage != systemCodePage())
    return fail(result, "the code page changed after the search");

  // The replacements, rule by rule in list order (ties go to the earlier rule).
  std::unique_ptr<RegexObj> ownRegex;
  RegexObj* regex = ctx.regex;
  if (!regex) {
    ownRegex = std::make_unique<RegexObj>();
    const RunSettings& s = *ctx.settings;
    ownRegex->setModifiers(s.regexGreedy, s.regexMultiLine, s.regexSingleLine, s.regexExtended);
    regex = ownRegex.get();
  }
  std::vector<TextReplacement> edits;
  std::vector<TWordObj> expanded(ctx.words->size());  // the rules the edits point at
  std::vector<std::pair<int64_t, int64_t>> positions;
  std::string reason;
  for (size_t i = 0; i < ctx.words->size(); ++i) {
    const TWordObj& original = (*ctx.words)[i];
    if (original.SearchOnly || original.NoMatchRequired) continue;
    if (file.matches) {
      positions = rulePositions(file.matches, static_cast<int>(i));
    } else {
      const std::string name = rulePositionFileName(
          ctx.settings->tempDir, ctx.stamps.windowNumber, file.fileNumber, static_cast<int>(i));
      if (!readPositions(name, positions, reason)) return fail(result, reason);
    }
    if (positions.empty()) continue;
    expanded[i] = expandRuleForFile(original, file.fullPath, ctx.stamps.runStartTime);
    const TWordObj& rule = expanded[i];
    // A pattern, or a text found in any case, is not the search text itself: the
    // sub-match is replaced in the text found, so that nothing else of it changes.
    const bool subMatchOnMatch = (rule.RegExUse || !rule.CaseSens) && !rule.SubMatchText.empty();
    const TString text = subMatchOnMatch ? TString() : effectiveReplacement(rule, regex);
    for (const auto& [pos, len] : positions) {
      TextReplacement r;
      r.position = pos;
      r.length = len;
      r.text = text;
      r.keepCase = original.KeepCaseSens;
      if (subMatchOnMatch) {
        r.subMatchRule = &rule;
        r.regex = regex;
      }
      edits.push_back(std::move(r));
    }
  }
  if (edits.empty()) {
    result.outcome = ReplaceOutcome::Unchanged;
    result.reason = "nothing to replace";
    return result;
  }

  struct stat src {};
  if (::stat(file.fullPath.c_str(), &src) != 0)
    return fail(result, "can not read it: " + errnoText(errno));
  if (!S_ISREG(src.st_mode)) return fail(result, "it is not a regular file");
  if (file.expectedSize >= 0 && src.st_size != file.expectedSize)
    return fail(result, "it changed after the search");
  if (file.expectedModifyDate != 0) {
    const double now = dateTimeFromUnix(src.st_mtim.tv_sec, int(src.st_mtim.tv_nsec / 1000000));
    if (std::fabs(now - file.expectedModifyDate) > kDateTolerance)
      return fail(result, "it changed after the search");
  }
  std::string bytes;
  if (!fileio::readWholeFile(file.fullPath, bytes)) return fail(result, "can not read it");

  ApplyResult applied = applyReplacements(bytes, edits);
  edits.clear();
  edits.shrink_to_fit();
  if (!applied.ok) return fail(result, applied.reason);
  bytes.clear();
  bytes.shrink_to_fit();

  std::string target = result.destPath;
  bool inPlace = false;
  struct stat dst {};
  if (::stat(target.c_str(), &dst) == 0) {
    if (S_ISDIR(dst.st_mode)) return fail(result, "the destination " + target + " is a folder");
    // The source itself, its folder being the destination (perhaps through a link):
    // replace the real file in place. A name elsewhere that leads to the source (a hard
    // or symbolic link) is only a name: the copy takes its place, the source stays.
    struct stat destFolder {};
    struct stat srcFolder {};
    if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino &&
        ::stat(dirName(target).c_str(), &destFolder) == 0 &&
        ::stat(dirName(file.fullPath).c_str(), &srcFolder) == 0 &&
        destFolder.st_dev == srcFolder.st_dev && destFolder.st_ino == srcFolder.st_ino) {
      inPlace = true;
      if (char* real = ::realpath(file.fullPath.c_str(), nullptr)) {
        target = real;
        std::free(real);
      }
    }
  } else if (!makeFolders(dirName(target), reason)) {
    return fail(result, reason);
  }
  if (!writeAtomically(target, applied.bytes, src.st_mode & 0777, inPlace ? &src : nullptr, reason))
    return fail(result, reason);
  result.outcome = ReplaceOutcome::Replaced;
  result.replacements = applied.applied;
  result.overlapped = applied.overlapped;
  return result;
}

}  // namespace

std::string changedCopyPath(const std::string& destDir, const std::string& fullPath) {
  if (destDir.empty()) return {};
  return withTrailingSlash(destDir) + baseName(fullPath);
}

ReplaceFileResult replaceInFile(const ReplaceContext& ctx, const ReplaceFileInput& file) {
  try {
    return replaceChecked(ctx, file);
  } catch (const std::bad_alloc&) {
    ReplaceFileResult r;
    r.destPath = changedCopyPath(file.destDir, file.fullPath);
    return fail(r, "not enough memory");
  }
}

}  // namespace quillon
