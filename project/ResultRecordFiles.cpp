/*
 * Turns a result's in-memory match list into files on disk: one binary position file per rule that
 * matched, then one text file of line records. It needs the match list and gives up at once
 * without it. A failed write doesn't stop the rest; it only turns the final answer to false, so
 * some files may exist even then.
 */
#include "project/ResultRecordFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/FileMatchList.h"
#include "engine/MatchEngine.h"
#include "engine/MatchRecords.h"
#include "engine/TextFile.h"
#include "project/ResultLineRecords.h"

namespace quillon {

namespace {

// 8-byte records: position (from 1) and length, each signed 32-bit little-endian.
bool writePositionFile(const std::string& name,
                       const std::vector<std::pair<int64_t, int64_t>>& positions) {
  std::string bytes;
  bytes.reserve(positions.size() * 8);
  for (const auto& [pos, len] : positions) {
    for (int64_t v : {pos, len}) {
      // The unsigned form makes the shifts below plain byte picks, lowest first: 300 is stored as
      // 2C 01 00 00.
      const auto u = static_cast<uint32_t>(static_cast<int32_t>(v));
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(u >> (8 * b)));
    }
  }
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += size_t(w);
  }
  // close() stands first so that the descriptor is released even after a short write; its own
  // failure also counts as a failed file.
  const bool ok = ::close(fd) == 0 && done == bytes.size();
  return ok;
}

}  // namespace

bool writeResultRecordFiles(const TFoundFileRec& rec, const std::vector<TWordObj>& rules,
                            const std::string& tempDir, int windowNumber) {
  if (!rec.matches) return false;
  bool ok = true;
  for (size_t i = 0; i < rules.size(); ++i) {
    if (rules[i].NoMatchRequired) continue;  // such a rule never has a position file
    const auto positions = rulePositions(rec.matches, int(i));
    if (positions.empty()) continue;
    // The call stands left of && ok, so an earlier failure can't skip this file.
    ok = writePositionFile(rulePositionFileName(tempDir, windowNumber, rec.fileNumber, int(i)),
                           positions) && ok;
  }
  const std::vector<TString> records = resultLineRecords(rec, tempDir, windowNumber);
  if (!records.empty())
    ok = saveTextList(matchesFileName(tempDir, windowNumber, rec.fileNumber), records) && ok;
  return ok;
}

}  // namespace quillon
