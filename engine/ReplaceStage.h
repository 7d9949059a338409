#pragma once
// The replacement stage: the changed copy of one found file, written into its
// destination folder from the run's rule position files.
//
// Choices made here:
//  - Replacement text: the rule with its system variables expanded for the file and its
//    effective replacement (sub-match) exactly as the file pass makes them
//    (expandRuleForFile, effectiveReplacement); the text is written literally. For a
//    regular expression (or a search in any case) with a sub-match text, the effective
//    replacement would be the pattern (or the search text as typed) with the sub-match
//    replaced; there the same substitution is made in the text each match found
//    instead, so that only the sub-match part changes.
//  - Keep case (KeepCaseSens): a match whose letters are all upper case (two or more)
//    gets the replacement in upper case, all lower case in lower case, a capitalised
//    match (first letter upper, the rest lower, or a single upper letter) the
//    replacement with its first letter upper; any other match the replacement as given.
//  - Matches of different rules that overlap: sorted by position, on equal positions the
//    earlier rule first; a match that overlaps one already taken is skipped (counted).
//  - SearchOnly rules are searched but never replaced and do not block other rules'
//    matches; NoMatchRequired rules have no position file.
//  - Converted documents (the text read was a copy) and results found by file name are
//    not written: outcome Skipped with the reason.
//  - A file with nothing to replace (no position file left, or only SearchOnly matches)
//    is not written: outcome Unchanged.
//  - The destination: destDir (which mirrors the source tree) + the file's name. The
//    folder is made when missing. The copy goes to a temporary file in that folder and
//    is renamed over the target, with the source's permission bits; a destination that
//    is the source itself (the destination folder is the source's folder) is replaced in
//    place, atomically too, keeping its owner where allowed; a link in another
//    destination folder that leads to the source is replaced by the copy, never written
//    through. Any failure leaves no
//    partial file and gives outcome Failed with the reason.
//  - Byte safety: outside the replaced ranges the file is written back byte for byte.
//    8-bit build: positions are the file's bytes. Wide build: positions are units of the
//    loaded text (CR LF lines, a final CR LF added); they are mapped back onto the
//    file's own bytes (its line breaks, encoding, byte-order mark and undecodable bytes
//    stay). A CR or LF that the loader added covers no byte; a match that ends or starts
//    inside a character of two units (a surrogate pair) takes the whole character.
//    The replacement is written in the file's encoding (UTF-16 LE/BE, UTF-8, or the
//    system code page).
//  - A file whose size, last-write time or content checksum differ from the search's
//    record changed after the search; it is not written (Failed), as its positions no
//    longer hold. The same holds for every file when the code page is not the one of the
//    search, and for a file whose match records are not all there (a record that could
//    not be stored): a copy is never written from part of its matches.
//  - Never lost: a file that the copy would replace (an earlier copy, an unrelated file,
//    the original when replacing in place) is first kept as a numbered backup beside it
//    ("name.~1~", "name.~2~", as GNU tools name them) unless backups are off. A copy is
//    never written over a file of the searched trees other than its own source, and a
//    replacement in place must be allowed by the caller and never writes through a
//    link to a file or folder outside the searched tree.
//  - Our own temporary files left by a killed run (".<name>.quillon-XXXXXX", no
//    writer holding their lock) are removed from a folder before the first copy goes in.

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/FileMatchList.h"
#include "engine/JobModel.h"
#include "engine/QText.h"

namespace quillon {

template <typename Char>
class BasicRegexObj;
using RegexObj = BasicRegexObj<TChar>;

// Where the changed copy of a found file goes: destDir + the file's name ("" when
// destDir is empty). The View Diff window finds the copy through this.
std::string changedCopyPath(const std::string& destDir, const std::string& fullPath);

// What the stage needs of one found-file record.
struct ReplaceFileInput {
  std::string fullPath;  // the found file
  std::string textFile;  // the file that was read (differs for a converted document)
  std::string destDir;   // with a trailing "/"
  int fileNumber = 0;    // the number in its temporary file names
  bool byFileName = false;
  int64_t expectedSize = -1;      // the size at the search; -1: not checked
  double expectedModifyDate = 0;  // last-write time at the search; 0: not checked
  // The run's matches of the file; null: read from the rule position files.
  FileMatchList matches;
  bool contentHashTaken = false;  // contentHash holds the checksum at the search
  uint64_t contentHash = 0;       // engine/ContentHash.h over the file's bytes
  int64_t expectedMatches = -1;   // matches the search stored for it; -1: not checked
  // Set (a preview was shown): the checksum of the changed bytes the user saw; other
  // bytes are not written.
  bool previewHashTaken = false;
  uint64_t previewHash = 0;
};

// The searched trees, as the caller knows them (their sources and patterns).
class SearchedTrees {
 public:
  virtual ~SearchedTrees() = default;
  // True when the walk of the search takes this path (an existing file) as a found file.
  virtual bool isSearchedFile(const std::string& path) const = 0;
  // True when the real path (links resolved) lies inside the tree of a source that
  // holds the found file `fullPath`.
  virtual bool insideSourceTree(const std::string& fullPath, const std::string& realPath) const = 0;
};

// What the stage needs of the run.
struct ReplaceContext {
  const std::vector<TWordObj>* words = nullptr;
  const RunSettings* settings = nullptr;  // tempDir (position files), regex modifiers
  JobStamps stamps;                       // windowNumber, runStartTime
  RegexObj* regex = nullptr;              // for effective replacements; null: a private one
  std::string codePage;                   // the code page at the search (empty: not checked)
  const SearchedTrees* trees = nullptr;   // null: no tree checks (a copy may go anywhere)
  bool allowInPlace = true;               // false: a file whose copy is itself is refused
  bool keepBackups = true;                // numbered backups of the files a copy replaces
  // Folders already swept of stale temporary files (null: sweep before every copy).
  std::set<std::string>* sweptFolders = nullptr;
};

enum class ReplaceOutcome { Replaced, Unchanged, Skipped, Failed };

struct ReplaceFileResult {
  ReplaceOutcome outcome = ReplaceOutcome::Failed;
  std::string destPath;      // the changed copy (empty when there is no destination)
  int64_t replacements = 0;  // matches replaced
  int64_t overlapped = 0;    // matches skipped because an earlier one covered them
  std::string reason;        // why Skipped, Unchanged or Failed (English text)
  bool inPlace = false;      // the copy replaced the found file itself
  bool createdNew = false;   // nothing was at destPath before (Replaced)
  std::string backupPath;    // the backup of what was at destPath (empty: none)
  uint64_t writtenHash = 0;  // checksum of the bytes written (Replaced)
  int64_t writtenSize = 0;
  std::vector<std::string> madeFolders;  // folders made for the copy, outermost first
};

// Writes the changed copy of one file. Never throws.
ReplaceFileResult replaceInFile(const ReplaceContext& ctx, const ReplaceFileInput& file);

// What replaceInFile would write, without writing anything: outcome Replaced with
// `bytes` the changed file and destPath, inPlace, replacements and writtenHash set; or
// the outcome and reason it would end with. The preview shows these very bytes.
struct ReplacePlan {
  ReplaceFileResult result;
  std::string bytes;
};
ReplacePlan planReplaceInFile(const ReplaceContext& ctx, const ReplaceFileInput& file);

// One replacement in a file's loaded text: 1-based position, length, text.
struct TextReplacement {
  int64_t position = 0;
  int64_t length = 0;
  TString text;
  bool keepCase = false;
  // Set: the text is effectiveReplacement() of this rule with the matched text as its
  // search text (a regular expression's sub-match), made with regex.
  const TWordObj* subMatchRule = nullptr;
  RegexObj* regex = nullptr;
};

struct ApplyResult {
  bool ok = false;
  std::string bytes;       // the changed file
  int64_t applied = 0;     // replacements written
  int64_t overlapped = 0;  // skipped as overlapping
  std::string reason;      // when !ok
};

// The bytes of the changed file from the original bytes and the replacements (any
// order; sorted by position, overlaps skipped, the earlier entry winning on equal
// positions). Positions are those of the loaded text of `original` (see the header
// comment). Exposed for the tests and the bench.
ApplyResult applyReplacements(const std::string& original,
                              const std::vector<TextReplacement>& edits);

// The replacement in the case of the matched text (see above).
TString keepCaseOf(TStringView matched, TStringView replacement);

}  // namespace quillon
