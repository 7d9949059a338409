#pragma once
// The wide build's file pass over the bytes of a file that is ASCII without a CR, for a
// job whose rules are plain texts over the whole text (no scopes, starters, stoppers or
// requirements, no system variables; whole words and once in file are fine) that keeps
// the matches and, if the run asks, the extracted words and lines (no position files or
// rule details). The text such a file decodes to is its bytes, each widened to a unit,
// with a CR put before every LF (and a CR LF after a last line without one). A needle of
// ASCII without line breaks therefore occurs at the same places in both, each moved on by
// the line feeds before it, and has the same neighbours (an LF after a match reads as the
// CR before it). So the matches are found in the bytes, half as many to scan, and the
// text is never decoded; what the pass gives is what runFilePass and countLineRecords
// give on the decoded text. An extracted line of the text is the line's bytes between
// line feeds, widened: the text's CR before each LF is left out of it.
//
// A scanner keeps one beside its PreparedRules; not shared between threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LineFeedIndex.h"
#include "engine/MatchEngine.h"
#include "engine/MultiLiteralSearch.h"
#include "engine/QText.h"
#include "engine/ReusableBuffer.h"

namespace quillon {

struct BytePassResult {
  FilePassResult pass;
  int64_t lineRecords = 0;  // as countLineRecords on the decoded text
};

class AsciiBytePass {
 public:
  AsciiBytePass();
  ~AsciiBytePass();
  AsciiBytePass(const AsciiBytePass&) = delete;
  AsciiBytePass& operator=(const AsciiBytePass&) = delete;

  // Whether the job of ctx can take this pass (always false in the 8-bit build). Makes
  // ctx.prepared ready for the rules, as the file pass would; decided once per rule list.
  bool accepts(const FilePassContext& ctx);

  // The pass over a file's bytes (a UTF-8 text after its mark) for a job that accepts()
  // took; nullopt when the bytes are not all ASCII or hold a CR (the caller decodes them
  // and runs the file pass; nothing was appended then). An ended pass (ctx's stop or
  // active flag) gives what it found so far, as the file pass does. Appends the extracted
  // words and lines as runFilePass does, and leaves them as they were when the file runs
  // out of memory.
  std::optional<BytePassResult> run(const FilePassContext& ctx, std::string_view bytes,
                                    TString& extractedWords, TString& extractedLines);

 private:
  // Room kept from file to file, in bytes (as the reader keeps for the text).
  static constexpr size_t kKeptRoom = size_t(1) << 20;

  struct Needle;
  struct Plan;
  void makePlan(const FilePassContext& ctx);
  // The matches of one rule in the bytes (hay: the bytes, or their upper case), at byte
  // positions.
  // hits: the combined search's, when the needle is one of it.
  void collect(const Needle& needle, std::string_view hay, std::string_view bytes,
               const MultiLiteralHits* hits, std::vector<MatchEntry>& out) const;
  void collectRegex(const Needle& needle, std::string_view bytes, std::vector<MatchEntry>& out);
  // Appends what the file pass extracts for the matches (at byte positions, in the order
  // of their rules): each one's text, and each line a rule's matches touch, once per rule.
  static void extract(const std::vector<MatchEntry>& matches, std::string_view bytes,
                      TString* words, TString* lines);
  // Moves the matches from byte to unit positions; gives their number of line records.
  int64_t toUnitPositions(std::vector<MatchEntry>& matches, bool inOrder);

  // What the plan was made for.
  const std::vector<TWordObj>* words_ = nullptr;
  size_t wordCount_ = 0;
  bool rulesAsGiven_ = false;
  TString separatorText_;
  std::unique_ptr<Plan> plan_;       // null: the job does not take this pass
  MultiLiteralHits plainHits_, foldedHits_;  // the combined searches' last hits
  LineFeedIndex feeds_;              // of the file's bytes
  ReusableBuffer<char> foldedRoom_;  // the upper-cased bytes, kept from file to file
  std::vector<uint32_t> order_;      // the matches in position order
};

}  // namespace quillon
