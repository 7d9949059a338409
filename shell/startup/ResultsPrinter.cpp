/*
 * Turns a list of search results into plain text and writes it to a stdio stream. One filter picks
 * the records for both listings, and one formatter builds the matching lines, whether they are
 * returned as a string or printed record by record. Only writeResultsText() flushes.
 */
#include "shell/startup/ResultsPrinter.h"

#include <cerrno>

#include "engine/CodePage.h"
#include "project/ResultLineRecords.h"

namespace quillon {

namespace {

bool listed(const TFoundFileRec& rec) { return !rec.Removed && rec.matchCount > 0; }

}  // namespace

std::string matchingFilesText(const TFoundFileList& results) {
  std::string out;
  for (const TFoundFileRec& rec : results) {
    if (!listed(rec)) continue;
    out += rec.fullPath;  // native names are already the bytes a script gave
    out += '\n';
  }
  return out;
}

namespace {

void appendMatchingLines(std::string& out, const TFoundFileRec& rec, const std::string& tempDir,
                         int windowNumber) {
  for (const TString& record : resultLineRecords(rec, tempDir, windowNumber)) {
    for (const NumberedLine& line : plainLinesOfRecord(record)) {
      out += rec.fullPath;
      out += ':';
      out += std::to_string(line.number);
      out += ':';
      out += toUtf8(line.text);
      out += '\n';
    }
  }
}

// Writes without flushing; false when a write failed (errno tells why).
bool writeSome(std::FILE* out, const std::string& text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

std::string matchingLinesText(const TFoundFileList& results, const std::string& tempDir,
                              int windowNumber) {
  std::string out;
  for (const TFoundFileRec& rec : results) {
    if (listed(rec)) appendMatchingLines(out, rec, tempDir, windowNumber);
  }
  return out;
}

bool printMatchingLines(std::FILE* out, const TFoundFileList& results, const std::string& tempDir,
                        int windowNumber) {
  std::string text;
  for (const TFoundFileRec& rec : results) {
    if (!listed(rec)) continue;
    // One buffer serves every record, so memory follows the largest record, not the whole result.
    text.clear();
    appendMatchingLines(text, rec, tempDir, windowNumber);
    // The first failed write ends the loop; a closed pipe still counts as success.
    if (!writeSome(out, text)) return errno == EPIPE;
  }
  return true;
}

bool writeResultsText(std::FILE* out, const std::string& text) {
  if (text.empty()) return true;
  const size_t n = std::fwrite(text.data(), 1, text.size(), out);
  // A short text may only reach the stdio buffer in fwrite, so the flush result is needed to
  // notice a failed write.
  const bool flushed = std::fflush(out) == 0;
  if (n == text.size() && flushed) return true;
  return errno == EPIPE;
}

}  // namespace quillon
