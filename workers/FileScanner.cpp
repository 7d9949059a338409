#include "workers/FileScanner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <unordered_set>

#include "engine/CodePage.h"
#include "engine/ContentHash.h"
#include "engine/Documents.h"
#include "engine/LongPath.h"
#include "engine/MatchEngine.h"
#include "engine/MatchRecords.h"
#include "engine/RegexObj.h"
#include "engine/TextFile.h"
#include "workers/RunToken.h"

namespace quillon {

TString readErrorText(const std::string& path, const std::string& reason) {
  return readErrorMessage(path, reason);
}

namespace {

constexpr size_t kMatchesRoomKept = size_t(16) << 10;  // matches (24 bytes each)

// Keeps the first of equal lines (each ended by LF, a CR before it belongs to the line):
// the run's list drops repeats anyway, and a file that repeats one word a million times
// then hands over one line instead of a million.
TString withoutRepeatedLines(const TString& text) {
  std::unordered_set<TStringView> seen;
  TString out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(TChar('\n'), pos);
    end = end == TString::npos ? text.size() : end + 1;
    const TStringView line(text.data() + pos, end - pos);
    if (seen.insert(line).second) out.append(line);
    pos = end;
  }
  return out;
}

}  // namespace

FileScanner::FileScanner(const ScanSetup& setup)
    : setup_(setup), regex_(std::make_unique<RegexObj>()) {
  if (const RunSettings* s = setup_.settings)
    regex_->setModifiers(s->regexGreedy, s->regexMultiLine, s->regexSingleLine, s->regexExtended);
}

FileScanner::~FileScanner() = default;

std::optional<ScannedFile> FileScanner::scan(WorkItem&& item, const RunToken& token) {
  ScannedFile out;
  out.item = std::move(item);
  // Whatever way the scan ends, the item goes back to the caller's: intact when the scan
  // halted, and emptied once a result took it over.
  struct GiveBack {
    WorkItem& to;
    WorkItem& from;
    ~GiveBack() { to = std::move(from); }
  } giveBack{item, out.item};
  const FoundFile& found = out.item.file;
  out.textFile = found.path;
  const RunSettings* settings = setup_.settings;

  // A copy of a document is searched instead of the document; a rule on the file's name
  // needs no copy (it would search the copy's name).
  std::string copy;
  if (settings && !found.byFileName) {
    const DocumentKind kind =
        documentKind(found.path, settings->usePdfFiles, settings->useOleAutomation);
    if (kind != DocumentKind::None) {
      const int number = setup_.copyCounter ? setup_.copyCounter->fetch_add(1) : int(item.seq);
      copy = documentCopyName(settings->tempDir, setup_.windowNumber, number);
      ::unlink(copy.c_str());
      const int limit = setup_.conversionLimitMs > 0 ? setup_.conversionLimitMs
                                                     : kConversionTimeoutMs;
      // A failed conversion leaves no copy: the file then reads as unreadable.
      convertDocument(kind, found.path, copy, settings->programDir, limit, token.haltFlag());
      out.textFile = copy;
    }
  }
  auto dropCopy = [&] {
    if (!copy.empty()) ::unlink(copy.c_str());
  };
  if (token.halted()) {
    dropCopy();
    return std::nullopt;
  }

  // The found file as it stood before it was read: when its own text is read, as the
  // loader opened it (one look at the file fewer); else looked up here.
  const bool readsFoundFile = copy.empty() && !found.byFileName;
  struct stat st {};
  if (!readsFoundFile && statAnyLength(found.path, st)) {  // deep paths too
    out.statted = true;
    out.size = st.st_size;
    out.modifySec = st.st_mtim.tv_sec;
    out.modifyNsec = int(st.st_mtim.tv_nsec);
  }
  // Replace modes: the found file's own bytes are checksummed as they are read for the
  // search; a document's, whose copy is read instead, here.
  const bool hashFound = isReplaceMode(setup_.mode) && !found.byFileName;
  if (hashFound && !readsFoundFile) {
    const std::optional<uint64_t> hash = contentHashOfFile(found.path);
    out.contentHashTaken = hash.has_value();
    out.contentHash = hash.value_or(0);
  }
  // The pass's context is made before the load: a job whose rules can take the pass over
  // an ASCII file's bytes leaves the decoding for later (for the files that need it).
  FilePassContext ctx;
  ctx.words = setup_.words;
  ctx.settings = settings;
  ctx.stamps.windowNumber = setup_.windowNumber;
  ctx.stamps.runStartTime = setup_.runStartTime;
  ctx.stamps.resultsCount = int(item.seq);
  ctx.fileNumber = int(item.seq);
  ctx.active = token.goingFlag();
  ctx.stop = token.haltFlag();
  ctx.regex = regex_.get();
  ctx.prepared = &prepared_;
  ctx.positionFiles = false;  // made from the match list when someone needs them
  ctx.extractTexts = setup_.keepExtractedTexts;
  ctx.ruleDetails = false;  // only the matches go on
  ctx.matchesRoom = &matchesRoom_;
  const bool tryBytes = setup_.words && settings && bytePass_.accepts(ctx);
  // The path serves rules with system variables only, and those take no byte pass.
  if (!tryBytes) ctx.filePath = found.path;
  reader_.setDecodeLater(tryBytes);
  const int genMax = settings ? settings->genMaxFileSize : 0;
  LoadLimits limits;
  limits.stop = token.haltFlag();
  limits.budget = settings ? settings->memoryBudget.get() : nullptr;
  limits.contentHash = hashFound && readsFoundFile;
  // The text may be a view into the reader's room: what the scan keeps is made from it.
  ScanText loaded = reader_.load(
      out.textFile, found.byFileName, genMax, [&] { return !token.halted(); }, limits);
  if (token.halted()) {  // a halted load is no read error
    dropCopy();
    return std::nullopt;
  }
  if (limits.contentHash && loaded.contentHash) {
    out.contentHashTaken = true;
    out.contentHash = *loaded.contentHash;
  }
  if (readsFoundFile && loaded.stamp.taken) {
    out.statted = true;
    out.size = loaded.stamp.size;
    out.modifySec = loaded.stamp.modifySec;
    out.modifyNsec = loaded.stamp.modifyNsec;
  }
  if (loaded.status == ReadStatus::Failed) {
    out.readFailed = true;
    out.readFailReason = loaded.failReason;
    dropCopy();
    return out;
  }
  if (loaded.status != ReadStatus::Ok || !setup_.words || !settings) {
    dropCopy();  // too large: skipped silently
    return out;
  }

  TString& words = setup_.keepExtractedTexts ? out.words : unusedWords_;
  TString& lines = setup_.keepExtractedTexts ? out.lines : unusedLines_;
  unusedWords_.clear();
  unusedLines_.clear();
  std::optional<BytePassResult> fromBytes;
  if (loaded.decodePending) {
    fromBytes = bytePass_.run(ctx, loaded.undecoded, words, lines);
    if (!fromBytes) reader_.decode(loaded);
    if (loaded.status == ReadStatus::Failed) {  // no memory for the text
      out.readFailed = true;
      out.readFailReason = loaded.failReason;
      dropCopy();
      return out;
    }
  }
  FilePassResult r =
      fromBytes ? std::move(fromBytes->pass) : runFilePass(ctx, loaded.text, words, lines);
  // The match list's room serves the next file too, unless a file with very many matches
  // made it big; the packed list made from it is what a result keeps.
  struct KeepRoom {
    std::vector<MatchEntry>& used;
    std::vector<MatchEntry>& room;
    ~KeepRoom() {
      if (used.capacity() <= kMatchesRoomKept) room = std::move(used);
    }
  } keepRoom{r.matches, matchesRoom_};
  if (token.halted()) {
    dropCopy();
    return std::nullopt;
  }
  // A file whose pass or records do not fit in memory is an error of that file alone.
  int64_t records = 0;
  if (!r.outOfMemory && r.matchTotal > 0)
    records = fromBytes ? fromBytes->lineRecords
                        : countLineRecords(loaded.text, r.matches, token.haltFlag());
  if (token.halted()) {
    dropCopy();
    return std::nullopt;
  }
  if (r.outOfMemory || records < 0) {
    out.readFailed = true;
    out.readFailReason = kNotEnoughMemory;
    out.words.clear();
    out.lines.clear();
    dropCopy();
    return out;
  }
  if (setup_.keepExtractedTexts) {
    out.words = withoutRepeatedLines(out.words);
    out.lines = withoutRepeatedLines(out.lines);
  }
  out.matchTotal = r.matchTotal;
  out.stopRunRequested = r.stopRunRequested;
  if (out.matchTotal > 0) {
    out.lineRecordCount = int(records);
    out.matches = FileMatchList(r.matches);  // packed: a result keeps it all run long
  } else {
    dropCopy();  // no result keeps it
  }
  return out;
}

}  // namespace quillon
