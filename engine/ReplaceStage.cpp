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
#include "engine/ContentHash.h"
#include "engine/CopyWriter.h"
#include "engine/FileIo.h"
#include "engine/Formats.h"
#include "engine/MatchEngine.h"
#include "engine/RegexObj.h"
#include "engine/SysVars.h"
#include "engine/TextUtil.h"
#include "engine/UndoJournal.h"

namespace quillon {
namespace {

constexpr size_t kRecordSize = 8;
// Last-write times are compared in days; the record keeps milliseconds.
constexpr double kDateTolerance = 2.0 / 86400000.0;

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

ReplaceFileResult fail(ReplaceFileResult r, const std::string& reason) {
  r.outcome = ReplaceOutcome::Failed;
  r.reason = reason;
  return r;
}

ReplacePlan planChecked(const ReplaceContext& ctx, const ReplaceFileInput& file) {
  ReplacePlan plan;
  ReplaceFileResult& result = plan.result;
  result.destPath = changedCopyPath(file.destDir, file.fullPath);
  auto refuse = [&](const std::string& reason) {
    result = fail(result, reason);
    return std::move(plan);
  };
  if (file.byFileName) {
    result.outcome = ReplaceOutcome::Skipped;
    result.reason = "it was found by its file name";
    return plan;
  }
  if (nameOf(file.fullPath) == kUndoJournalName) {
    result.outcome = ReplaceOutcome::Skipped;
    result.reason = "it is the undo journal of an earlier replacement";
    return plan;
  }
  if (!file.textFile.empty() && file.textFile != file.fullPath) {
    result.outcome = ReplaceOutcome::Skipped;
    result.reason = "it is a document read through a converted copy";
    return plan;
  }
  if (result.destPath.empty()) return refuse("it has no destination folder");
  if (!ctx.words || !ctx.settings) return refuse("the run has no rules");
  if (!ctx.codePage.empty() && ctx.codePage != systemCodePage())
    return refuse("the code page changed after the search");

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
  int64_t stored = 0;  // every record of the file, replaced or not, to check they are all there
  for (size_t i = 0; i < ctx.words->size(); ++i) {
    const TWordObj& original = (*ctx.words)[i];
    if (original.NoMatchRequired) continue;
    if (file.matches) {
      positions = rulePositions(file.matches, static_cast<int>(i));
    } else {
      const std::string name = rulePositionFileName(
          ctx.settings->tempDir, ctx.stamps.windowNumber, file.fileNumber, static_cast<int>(i));
      if (!readPositions(name, positions, reason)) return refuse(reason);
    }
    stored += int64_t(positions.size());
    if (positions.empty() || original.SearchOnly) continue;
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
  // Records lost on the way (a full disk while they were stored) would make a copy with
  // only some of the replacements: refuse it rather than write that.
  if (file.expectedMatches >= 0 && stored != file.expectedMatches) {
    return refuse("only " + std::to_string(stored) + " of its " +
                  std::to_string(file.expectedMatches) + " matches could be stored; search again");
  }
  if (edits.empty()) {
    result.outcome = ReplaceOutcome::Unchanged;
    result.reason = "nothing to replace";
    return plan;
  }

  struct stat src {};
  if (::stat(file.fullPath.c_str(), &src) != 0)
    return refuse("can not read it: " + errnoText(errno));
  if (!S_ISREG(src.st_mode)) return refuse("it is not a regular file");
  if (file.expectedSize >= 0 && src.st_size != file.expectedSize)
    return refuse("it changed after the search");
  if (file.expectedModifyDate != 0) {
    const double now = dateTimeFromUnix(src.st_mtim.tv_sec, int(src.st_mtim.tv_nsec / 1000000));
    if (std::fabs(now - file.expectedModifyDate) > kDateTolerance)
      return refuse("it changed after the search");
  }
  std::string bytes;
  if (!fileio::readWholeFile(file.fullPath, bytes)) return refuse("can not read it");
  if (file.contentHashTaken && contentHashOf(bytes) != file.contentHash)
    return refuse("its content changed after the search");

  ApplyResult applied = applyReplacements(bytes, edits);
  edits.clear();
  edits.shrink_to_fit();
  if (!applied.ok) return refuse(applied.reason);
  bytes.clear();
  bytes.shrink_to_fit();

  struct stat dst {};
  if (::stat(result.destPath.c_str(), &dst) == 0) {
    if (S_ISDIR(dst.st_mode)) return refuse("the destination " + result.destPath + " is a folder");
    // The source itself, its folder being the destination (perhaps through a link):
    // replace the real file in place. A name elsewhere that leads to the source (a hard
    // or symbolic link) is only a name: the copy takes its place, the source stays.
    struct stat destFolder {};
    struct stat srcFolder {};
    result.inPlace = dst.st_dev == src.st_dev && dst.st_ino == src.st_ino &&
                     ::stat(folderOf(result.destPath).c_str(), &destFolder) == 0 &&
                     ::stat(folderOf(file.fullPath).c_str(), &srcFolder) == 0 &&
                     destFolder.st_dev == srcFolder.st_dev && destFolder.st_ino == srcFolder.st_ino;
    if (result.inPlace) {
      if (!ctx.allowInPlace) return refuse("replacing it in place was not asked for");
      char* real = ::realpath(file.fullPath.c_str(), nullptr);
      if (!real) return refuse("can not resolve its path: " + errnoText(errno));
      result.destPath = real;
      std::free(real);
      if (ctx.trees && !ctx.trees->insideSourceTree(file.fullPath, result.destPath))
        return refuse("it leads through a link to " + result.destPath +
                      ", outside the searched folder");
    } else if (ctx.trees && ctx.trees->isSearchedFile(result.destPath)) {
      return refuse("its copy would be written over " + result.destPath +
                    ", a searched file that is not its source");
    }
  }
  result.outcome = ReplaceOutcome::Replaced;
  result.replacements = applied.applied;
  result.overlapped = applied.overlapped;
  result.writtenHash = contentHashOf(applied.bytes);
  result.writtenSize = int64_t(applied.bytes.size());
  plan.bytes = std::move(applied.bytes);
  return plan;
}

// Writes a planned copy: the folder, the sweep of stale temporaries, the backup of what
// is there, the atomic write.
ReplaceFileResult writePlanned(const ReplaceContext& ctx, const ReplaceFileInput& file,
                               ReplacePlan& plan) {
  ReplaceFileResult result = plan.result;
  if (file.previewHashTaken && file.previewHash != result.writtenHash)
    return fail(result, "it is no longer what the preview showed");
  std::string reason;
  const std::string folder = folderOf(result.destPath);
  if (!makeFolders(folder, reason, &result.madeFolders)) return fail(result, reason);
  if (!ctx.sweptFolders || ctx.sweptFolders->insert(folder).second) sweepStaleTemporaries(folder);
  struct stat src {};
  if (::stat(file.fullPath.c_str(), &src) != 0)
    return fail(result, "can not read it: " + errnoText(errno));
  struct stat there {};
  result.createdNew = ::lstat(result.destPath.c_str(), &there) != 0 && errno == ENOENT;
  if (!result.createdNew && ctx.keepBackups &&
      !keepNumberedBackup(result.destPath, result.backupPath, reason))
    return fail(result, reason);
  if (!writeAtomically(result.destPath, plan.bytes, src.st_mode & 0777,
                       result.inPlace ? &src : nullptr, reason)) {
    if (!result.backupPath.empty()) ::unlink(result.backupPath.c_str());
    result.backupPath.clear();
    return fail(result, reason);
  }
  return result;
}
}  // namespace

std::string changedCopyPath(const std::string& destDir, const std::string& fullPath) {
  if (destDir.empty()) return {};
  return withTrailingSlash(destDir) + nameOf(fullPath);
}

ReplacePlan planReplaceInFile(const ReplaceContext& ctx, const ReplaceFileInput& file) {
  try {
    return planChecked(ctx, file);
  } catch (const std::bad_alloc&) {
    ReplacePlan plan;
    plan.result.destPath = changedCopyPath(file.destDir, file.fullPath);
    plan.result = fail(plan.result, "not enough memory");
    return plan;
  }
}

ReplaceFileResult replaceInFile(const ReplaceContext& ctx, const ReplaceFileInput& file) {
  try {
    ReplacePlan plan = planChecked(ctx, file);
    if (plan.result.outcome != ReplaceOutcome::Replaced) return plan.result;
    return writePlanned(ctx, file, plan);
  } catch (const std::bad_alloc&) {
    ReplaceFileResult r;
    r.destPath = changedCopyPath(file.destDir, file.fullPath);
    return fail(r, "not enough memory");
  }
}

}  // namespace quillon
