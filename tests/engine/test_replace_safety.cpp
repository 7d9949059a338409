// What keeps a replacement from losing a file: records that are not all there, a content
// change that kept the size and time, copies over searched files, in place only when
// allowed and never through a link out of the tree, numbered backups, the sweep of our
// stale temporary files, and undo from the journal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/CodePage.h"
#include "engine/ContentHash.h"
#include "engine/CopyWriter.h"
#include "engine/MatchEngine.h"
#include "engine/ReplaceStage.h"
#include "engine/TextFile.h"
#include "engine/UndoJournal.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// Runs the replacement stage over real files in a temporary folder and checks what it refuses,
// what it keeps and what undo brings back. The Safety tests share one path: write a source file,
// let search() run the match engine over it, which leaves position records in the temporary
// folder, disturb the files or adjust the input, then call replaceInFile. Search and replacement
// meet through the same word list, window number and file number, so a search has to come before
// its replacement. OneTree answers the stage's questions about the searched folder, and the undo
// tests turn the results into journal entries.
void writeBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file name of this process's own: the tests of both builds run at the same time.
std::string privateTempPath(const std::string& name) {
  // The same name gives the same path for the whole life of the process, so a test that uses it
  // has to remove its file at the end.
  return (fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The marker keeps a file that is absent apart from one that is empty; both would otherwise
  // compare equal to "".
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TWordObj plain(const std::string& search, const std::string& replace) {
  TWordObj w;
  w.SearchText = fromUtf8(search);
  w.ReplaceText = fromUtf8(replace);
  w.CaseSens = true;
  return w;
}

// A searched tree of one folder (recursive), every file a found file.
class OneTree : public SearchedTrees {
 public:
  explicit OneTree(std::string root) : root_(std::move(root)) {}
  // A plain prefix test: it holds for whole folder names because the tests pass a root that ends
  // in a slash. It does not ask whether the path exists.
  bool isSearchedFile(const std::string& path) const override {
    return path.compare(0, root_.size(), root_) == 0;
  }
  bool insideSourceTree(const std::string&, const std::string& real) const override {
    // The root is resolved as well, because the path it is compared with has its links resolved; a
    // temporary folder that is itself reached through a link would otherwise look foreign.
    // realpath allocates the result, hence the free below.
    char* r = ::realpath(root_.c_str(), nullptr);
    // The slash ends the folder name, so that with a root of /t/src a file in /t/src2 does not
    // count as inside.
    const std::string realRoot = std::string(r ? r : "") + "/";
    std::free(r);
    return real.compare(0, realRoot.size(), realRoot) == 0;
  }

 private:
  std::string root_;
};

class Safety : public ::testing::Test {
 protected:
  Safety() {
    std::string tmpl = (fs::temp_directory_path() / "quillon-safe-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) root = tmpl;
    settings.tempDir = root + "/tmp/";
    fs::create_directories(settings.tempDir);
    src = root + "/src/";
    dest = root + "/dest/";
    // The destination is named but not made: PreviewedBytesOnly relies on its absence to show that
    // planning creates nothing.
    fs::create_directories(src);
  }
  ~Safety() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The search of one file; the input as the run records it.
  ReplaceFileInput search(const std::string& path) {
    ReplaceFileInput in;
    in.fullPath = path;
    in.textFile = path;
    in.fileNumber = kFileNumber;
    // The hash is taken from the file's bytes as they are at the search. A replacement compares it
    // with the bytes it finds later, which is how a change between the two is noticed.
    const std::optional<uint64_t> hash = contentHashOfFile(path);
    // The flag says whether there is a hash at all, since the 0 stored for an unreadable file
    // could also be a real hash value.
    in.contentHashTaken = hash.has_value();
    in.contentHash = hash.value_or(0);
    const LoadedText loaded = loadText(path, false, 0);
    FilePassContext ctx;
    ctx.words = &words;
    ctx.settings = &settings;
    ctx.stamps.windowNumber = kWindow;
    ctx.fileNumber = kFileNumber;
    ctx.filePath = path;
    TString w, l;
    // Running the pass also writes the position files that replaceInFile reads; the total is kept
    // so that a shortened file can be told from a complete one. The destination is left for each
    // test to set.
    in.expectedMatches = runFilePass(ctx, loaded.text, w, l).matchTotal;
    return in;
  }

  ReplaceContext context() {
    // The context points into the fixture's words and settings, so a test fills words before the
    // call and leaves them alone until the replacement is done.
    ReplaceContext ctx;
    ctx.words = &words;
    ctx.settings = &settings;
    ctx.stamps.windowNumber = kWindow;
    return ctx;
  }

  static constexpr int kWindow = 4;
  // All files searched by one test share this number, and so the same position file names. With
  // several files, each has to be replaced before the next one is searched.
  static constexpr int kFileNumber = 2;
  std::string root, src, dest;
  RunSettings settings;
  std::vector<TWordObj> words;
};

// --- records and content -----------------------------------------------------------

// A full disk cut the position file short: the copy must not be written from part of it.
TEST_F(Safety, IncompleteMatchRecordsAreRefused) {
  words = {plain("needle", "pin")};
  const std::string path = src + "a.txt";
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "needle ";
  writeBytes(path, text);
  ReplaceFileInput in = search(path);
  ASSERT_EQ(in.expectedMatches, 2000);
  in.destDir = dest;
  const std::string records = rulePositionFileName(settings.tempDir, kWindow, kFileNumber, 0);
  // A record is 8 bytes, so 4912 of the 16000 bytes stay. The cut falls exactly between two
  // records: the rest looks well formed, and just the count of 614 against the expected 2000 shows
  // that something is gone.
  fs::resize_file(records, 8 * 614);  // what a full disk left of it
  const ReplaceFileResult r = replaceInFile(context(), in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_NE(r.reason.find("614 of its 2000 matches"), std::string::npos) << r.reason;
  EXPECT_FALSE(fs::exists(dest + "a.txt"));
}

// The records are gone altogether (the file could be created, nothing written into it).
TEST_F(Safety, MissingMatchRecordsAreNotNothingToReplace) {
  words = {plain("needle", "pin")};
  const std::string path = src + "a.txt";
  writeBytes(path, "needle needle");
  ReplaceFileInput in = search(path);
  in.destDir = dest;
  // The file stays but holds no record. Without the expected total of 2 this would look like a
  // file with nothing to replace, and the user would not hear that two matches were left out.
  fs::resize_file(rulePositionFileName(settings.tempDir, kWindow, kFileNumber, 0), 0);
  const ReplaceFileResult r = replaceInFile(context(), in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed) << r.reason;
  EXPECT_FALSE(fs::exists(dest + "a.txt"));
}

// rsync -t, tar x: same size, same time, other bytes.
TEST_F(Safety, ContentChangeWithSizeAndTimeKeptIsRefused) {
  words = {plain("needle", "pin")};
  const std::string path = src + "a.txt";
  writeBytes(path, "needle bbbb");
  ReplaceFileInput in = search(path);
  in.destDir = dest;
  struct stat before {};
  // The times have to be read before the second write, which changes them.
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // Both texts are 11 bytes long. The old record, position 1 and length 6, still fits the new text
  // and would turn it into "pineedle", so neither the size nor the range of the record can stop
  // this; the content hash has to.
  writeBytes(path, "bbbb needle");
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  // The size check is switched on as well and passes, which leaves the hash as the reason for the
  // refusal.
  in.expectedSize = before.st_size;
  const ReplaceFileResult r = replaceInFile(context(), in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_NE(r.reason.find("changed"), std::string::npos) << r.reason;
  EXPECT_FALSE(fs::exists(dest + "a.txt"));
}

TEST_F(Safety, UnchangedContentIsReplaced) {
  words = {plain("needle", "pin")};
  const std::string path = src + "a.txt";
  writeBytes(path, "needle bbbb");
  ReplaceFileInput in = search(path);
  in.destDir = dest;
  const ReplaceFileResult r = replaceInFile(context(), in);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(dest + "a.txt"), "pin bbbb");
  // Nothing stood at the destination, so the copy counts as new and there is no backup. Undo uses
  // these two facts to choose between removing a copy and restoring a backup.
  EXPECT_TRUE(r.createdNew);
  EXPECT_TRUE(r.backupPath.empty());
  EXPECT_EQ(r.writtenHash, contentHashOf("pin bbbb"));
}

TEST(ContentHash, FileAndBytesAgree) {
  const std::string path = privateTempPath("quillon-hash-test");
  // The changed byte lies at the same place in memory and on disk, so the test covers both
  // directions: equal bytes agree across block borders, and one differing byte is enough to tell
  // them apart.
  std::string bytes(3 << 20, 'x');  // more than one read block
  bytes[12345] = 'y';
  writeBytes(path, bytes);
  EXPECT_EQ(contentHashOfFile(path), contentHashOf(bytes));
  bytes[12345] = 'z';
  EXPECT_NE(contentHashOfFile(path), contentHashOf(bytes));
  fs::remove(path);
  EXPECT_FALSE(contentHashOfFile(path).has_value());
  // A folder gives no hash, just like the removed file above; the result is an empty optional, not
  // a hash of nothing.
  EXPECT_FALSE(contentHashOfFile(fs::temp_directory_path().string()).has_value());
}

// --- where a copy may go -----------------------------------------------------------

// -DD inside the source tree: the copy of src/a.txt would land on src/sub/a.txt, a file
// that had no match of its own.
TEST_F(Safety, CopyNeverOverwritesASearchedFile) {
  words = {plain("needle", "pin")};
  writeBytes(src + "a.txt", "needle A");
  writeBytes(src + "sub/a.txt", "precious B, no match");
  ReplaceFileInput in = search(src + "a.txt");
  // A copy keeps the file name and drops the source's folder, so src/a.txt goes to src/sub/a.txt,
  // which the tree reports as a searched file. The stage has to ask the tree before it writes.
  in.destDir = src + "sub/";
  ReplaceContext ctx = context();
  const OneTree tree(src);
  ctx.trees = &tree;
  const ReplaceFileResult r = replaceInFile(ctx, in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_NE(r.reason.find("searched file"), std::string::npos) << r.reason;
  EXPECT_EQ(readBytes(src + "sub/a.txt"), "precious B, no match");
  EXPECT_EQ(readBytes(src + "a.txt"), "needle A");
}

TEST_F(Safety, InPlaceOnlyWhenAllowed) {
  words = {plain("needle", "pin")};
  writeBytes(src + "a.txt", "needle A");
  ReplaceFileInput in = search(src + "a.txt");
  in.destDir = src;
  ReplaceContext ctx = context();
  ctx.allowInPlace = false;
  ReplaceFileResult r = replaceInFile(ctx, in);
  EXPECT_EQ(r.outcome, ReplaceOutcome::Failed);
  EXPECT_EQ(readBytes(src + "a.txt"), "needle A");
  ctx.allowInPlace = true;
  // The same input serves again: the refused run left the source and its records as they were, so
  // hash and match total still hold.
  r = replaceInFile(ctx, in);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_TRUE(r.inPlace);
  EXPECT_EQ(readBytes(src + "a.txt"), "pin A");
  EXPECT_EQ(readBytes(src + "a.txt.~1~"), "needle A");
}

// A link in the tree to a file outside it, and a link to a folder outside it.
TEST_F(Safety, InPlaceNeverWritesThroughALinkOutOfTheTree) {
  words = {plain("needle", "pin")};
  const std::string outside = root + "/outside/";
  writeBytes(outside + "secret.txt", "needle outside");
  fs::create_symlink(outside + "secret.txt", src + "link.txt");
  fs::create_directory_symlink(outside, src + "linkdir");
  const OneTree tree(src);
  // The first path has the link as its last part, the second has it in the middle. Looking at the
  // file alone would miss the second, so the fully resolved path must be compared with the tree.
  for (const std::string& path : {src + "link.txt", src + "linkdir/secret.txt"}) {
    ReplaceFileInput in = search(path);
    in.destDir = path == src + "link.txt" ? src : src + "linkdir/";
    ReplaceContext ctx = context();
    ctx.trees = &tree;
    const ReplaceFileResult r = replaceInFile(ctx, in);
    EXPECT_EQ(r.outcome, ReplaceOutcome::Failed) << path;
    EXPECT_NE(r.reason.find("outside the searched folder"), std::string::npos) << r.reason;
  }
  EXPECT_EQ(readBytes(outside + "secret.txt"), "needle outside");
  EXPECT_FALSE(fs::exists(outside + "secret.txt.~1~"));
}

// --- backups -----------------------------------------------------------------------

struct BackupCase {
  const char* name;
  std::vector<std::string> existing;  // names already in the folder
  const char* expected;
};

class BackupNames : public ::testing::TestWithParam<BackupCase> {};

TEST_P(BackupNames, NextNumber) {
  const std::string folder =
      (fs::temp_directory_path() / ("quillon-bk-" + std::to_string(::getpid()))).string();
  fs::create_directories(folder);
  for (const std::string& n : GetParam().existing) writeBytes(folder + "/" + n, "x");
  // The number comes from the names in the folder: one above the highest in use, with gaps left
  // open, so 1 and 7 give 8. The file itself need not exist, and names with no number or of
  // another file do not count.
  EXPECT_EQ(nextBackupName(folder + "/a.txt"), folder + "/" + GetParam().expected);
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Safety, BackupNames,
    ::testing::Values(BackupCase{"none", {"a.txt"}, "a.txt.~1~"},
                      BackupCase{"after one", {"a.txt", "a.txt.~1~"}, "a.txt.~2~"},
                      BackupCase{"after the highest", {"a.txt.~1~", "a.txt.~7~"}, "a.txt.~8~"},
                      BackupCase{
                          "others ignored", {"a.txt.~x~", "b.txt.~5~", "a.txt~"}, "a.txt.~1~"}),
    [](const auto& info) {
      std::string n = info.param.name;
      // Test names may hold letters, digits and underscores, so "after one" becomes "after_one".
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// An earlier copy and an unrelated file in the destination are both kept.
TEST_F(Safety, FilesACopyReplacesAreKeptNumbered) {
  words = {plain("needle", "pin")};
  writeBytes(src + "a.txt", "needle 1");
  writeBytes(dest + "a.txt", "unrelated");
  ReplaceFileInput in = search(src + "a.txt");
  in.destDir = dest;
  ReplaceFileResult r = replaceInFile(context(), in);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_FALSE(r.createdNew);
  EXPECT_EQ(r.backupPath, dest + "a.txt.~1~");
  EXPECT_EQ(readBytes(dest + "a.txt.~1~"), "unrelated");
  // The source lies outside the destination and still matches its hash, so the input can be used
  // again. "pin 1" from the first run moves to number 2, and "unrelated" keeps number 1.
  r = replaceInFile(context(), in);  // again: the earlier copy is kept too
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_EQ(readBytes(dest + "a.txt.~2~"), "pin 1");
  EXPECT_EQ(readBytes(dest + "a.txt"), "pin 1");
}

TEST_F(Safety, NoBackupWhenSwitchedOff) {
  words = {plain("needle", "pin")};
  writeBytes(src + "a.txt", "needle 1");
  writeBytes(dest + "a.txt", "unrelated");
  ReplaceFileInput in = search(src + "a.txt");
  in.destDir = dest;
  ReplaceContext ctx = context();
  ctx.keepBackups = false;
  const ReplaceFileResult r = replaceInFile(ctx, in);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  EXPECT_TRUE(r.backupPath.empty());
  EXPECT_FALSE(fs::exists(dest + "a.txt.~1~"));
}

TEST_F(Safety, PreviewedBytesOnly) {
  words = {plain("needle", "pin")};
  writeBytes(src + "a.txt", "needle 1");
  ReplaceFileInput in = search(src + "a.txt");
  in.destDir = dest;
  const ReplacePlan plan = planReplaceInFile(context(), in);
  ASSERT_EQ(plan.result.outcome, ReplaceOutcome::Replaced);
  EXPECT_EQ(plan.bytes, "pin 1");
  EXPECT_FALSE(fs::exists(dest));  // planning writes nothing
  in.previewHashTaken = true;
  // Any value other than the planned hash will do. The run must fail although source, records and
  // match total are all in order.
  in.previewHash = plan.result.writtenHash + 1;  // not what was shown
  EXPECT_EQ(replaceInFile(context(), in).outcome, ReplaceOutcome::Failed);
  in.previewHash = plan.result.writtenHash;
  EXPECT_EQ(replaceInFile(context(), in).outcome, ReplaceOutcome::Replaced);
  EXPECT_EQ(readBytes(dest + "a.txt"), "pin 1");
}

// --- stale temporaries -------------------------------------------------------------

TEST(SweepStaleTemporaries, OnlyUnlockedOldOnesOfOurs) {
  const std::string folder =
      (fs::temp_directory_path() / ("quillon-sweep-" + std::to_string(::getpid()))).string();
  fs::create_directories(folder);
  const std::string stale = folder + "/.a.txt.quillon-Ab12Cd";
  const std::string held = folder + "/.b.txt.quillon-Xy34Zw";
  const std::string young = folder + "/.c.txt.quillon-Qq56Rr";
  const std::string other = folder + "/.d.txt.other-Ab12Cd";
  for (const auto& p : {stale, held, young, other}) writeBytes(p, "half");
  // A minute of age is enough for the sweep to take a file. The third file keeps its fresh time
  // and must survive, because a writer may just have created it and not locked it yet.
  const struct timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
  for (const auto& p : {stale, held, other}) ::utimensat(AT_FDCWD, p.c_str(), old, 0);
  const int fd = ::open(held.c_str(), O_RDONLY);  // a writer at work
  ASSERT_GE(fd, 0);
  // flock belongs to the open descriptor, so the sweep's own open of the same file meets this lock
  // even within one process. The descriptor must stay open until the sweep has returned.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Each survivor is kept for one reason of its own: the lock, the age or the name. The result
  // counts the files removed, here one.
  EXPECT_EQ(sweepStaleTemporaries(folder), 1);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_TRUE(fs::exists(other));
  ::close(fd);
  fs::remove_all(folder);
}

TEST_F(Safety, ReplacementSweepsTheFolderItWritesInto) {
  words = {plain("needle", "pin")};
  writeBytes(src + "a.txt", "needle");
  const std::string left = dest + ".a.txt.quillon-K1lled";  // a killed run's
  writeBytes(left, "half a copy");
  const struct timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
  ::utimensat(AT_FDCWD, left.c_str(), old, 0);
  ReplaceFileInput in = search(src + "a.txt");
  in.destDir = dest;
  ASSERT_EQ(replaceInFile(context(), in).outcome, ReplaceOutcome::Replaced);
  EXPECT_FALSE(fs::exists(left));
}

// --- undo --------------------------------------------------------------------------

TEST_F(Safety, UndoRestoresBackupsAndRemovesNewCopies) {
  words = {plain("needle", "pin")};
  writeBytes(src + "a.txt", "needle a");
  writeBytes(src + "b.txt", "needle b");
  writeBytes(dest + "a.txt", "earlier a");
  UndoJournal journal;
  // a.txt replaces an earlier copy and gets a backup, b.txt is new, so the journal holds one entry
  // of each kind.
  for (const char* name : {"a.txt", "b.txt"}) {
    ReplaceFileInput in = search(src + name);
    in.destDir = dest;
    const ReplaceFileResult r = replaceInFile(context(), in);
    ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
    journal.entries.push_back(
        {r.destPath, r.backupPath, r.createdNew, r.writtenHash, r.writtenSize});
  }
  std::string error;
  const std::string path = undoJournalPathFor(dest);
  ASSERT_TRUE(writeUndoJournal(path, journal, error)) << error;
  const auto results = undoReplacement(path, error);
  ASSERT_EQ(results.size(), 2u);
  // Undo walks the journal backwards: b.txt, entered last, is removed first, then a.txt gets its
  // backup back. With nothing left to undo, the journal file goes too.
  EXPECT_EQ(results[0].outcome, UndoOutcome::Removed);  // the last written first
  EXPECT_EQ(results[1].outcome, UndoOutcome::Restored);
  EXPECT_EQ(readBytes(dest + "a.txt"), "earlier a");
  EXPECT_FALSE(fs::exists(dest + "a.txt.~1~"));
  EXPECT_FALSE(fs::exists(dest + "b.txt"));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(error.empty()) << error;
}

TEST_F(Safety, UndoRefusesACopyChangedSince) {
  words = {plain("needle", "pin")};
  writeBytes(src + "a.txt", "needle a");
  writeBytes(src + "a.txt", "needle a");
  ReplaceFileInput in = search(src + "a.txt");
  in.destDir = src;
  const ReplaceFileResult r = replaceInFile(context(), in);
  ASSERT_EQ(r.outcome, ReplaceOutcome::Replaced) << r.reason;
  UndoJournal journal;
  journal.entries.push_back({r.destPath, r.backupPath, r.createdNew, r.writtenHash, r.writtenSize});
  std::string error;
  const std::string path = undoJournalPathFor(src);
  ASSERT_TRUE(writeUndoJournal(path, journal, error));
  // The bytes no longer match the hash and size in the journal. Restoring the backup now would
  // lose the edit, so both files have to stay as they are.
  writeBytes(src + "a.txt", "pin a, and the user's own edit");
  const auto results = undoReplacement(path, error);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, UndoOutcome::Refused);
  EXPECT_EQ(readBytes(src + "a.txt"), "pin a, and the user's own edit");
  EXPECT_EQ(readBytes(r.backupPath), "needle a");
  // Still in the journal, for another try.
  UndoJournal left;
  ASSERT_TRUE(readUndoJournal(path, left, error));
  EXPECT_EQ(left.entries.size(), 1u);
}

TEST(UndoJournalFile, OddPathsRoundTrip) {
  const std::string path = privateTempPath("quillon-journal-test");
  UndoJournal j;
  j.writtenAt = 45000.25;
  // The journal is lines of fields parted by tabs, so a tab or line break inside a path must be
  // escaped, and the percent sign with them. The hash has its top bit set, which a signed 64-bit
  // number could not hold.
  j.entries.push_back({"/a/b\tc\nd%e\r.txt", "/a/b.~1~", false, 0xFFEEDDCCBBAA9988ull, 12});
  j.entries.push_back({"/x/new.txt", "", true, 1, 0});
  j.madeFolders = {"/x", "/x/y\tz"};
  std::string error;
  ASSERT_TRUE(writeUndoJournal(path, j, error)) << error;
  UndoJournal back;
  ASSERT_TRUE(readUndoJournal(path, back, error)) << error;
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[0].target, j.entries[0].target);
  EXPECT_EQ(back.entries[0].backupPath, "/a/b.~1~");
  EXPECT_EQ(back.entries[0].writtenHash, 0xFFEEDDCCBBAA9988ull);
  EXPECT_EQ(back.entries[0].writtenSize, 12);
  EXPECT_TRUE(back.entries[1].createdNew);
  EXPECT_DOUBLE_EQ(back.writtenAt, 45000.25);
  EXPECT_EQ(back.madeFolders, j.madeFolders);
  writeBytes(path, "not a journal\n");
  EXPECT_FALSE(readUndoJournal(path, back, error));
  fs::remove(path);
}

// Written entry by entry, so that a killed run can still be undone: what a kill left
// half written is not read as an entry.
TEST(UndoJournalFile, WrittenAsItGoesAndCutLinesLeftOut) {
  const std::string path = privateTempPath("quillon-journal-writer");
  {
    UndoJournalWriter w(path, 45000.5);
    // The writer counts as started with its first entry, not when it is constructed.
    EXPECT_FALSE(w.started());
    ASSERT_TRUE(w.add({"/d/a.txt", "/d/a.txt.~1~", false, 7, 3}));
    UndoJournal mid;
    std::string error;
    ASSERT_TRUE(readUndoJournal(path, mid, error)) << error;  // readable before the end
    EXPECT_EQ(mid.entries.size(), 1u);
    ASSERT_TRUE(w.add({"/d/b.txt", "", true, 8, 4}));
    ASSERT_TRUE(w.finish(error)) << error;
  }
  // All fields are there and the line looks complete, but it has no line break at its end. The
  // path may have been cut, /d/c.t from /d/c.txt, so the line must not be taken as an entry.
  std::ofstream(path, std::ios::app) << "copy\tnew\t9\t5\t/d/c.t";  // a kill mid-line
  UndoJournal back;
  std::string error;
  ASSERT_TRUE(readUndoJournal(path, back, error)) << error;
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[1].target, "/d/b.txt");
  EXPECT_DOUBLE_EQ(back.writtenAt, 45000.5);
  fs::remove(path);
}

TEST(UndoJournalFile, FolderOfTheCopies) {
  // Without a destination the deepest folder common to all copies is taken: /d/x holds both files
  // here, while /d/x and /d/z below meet in /d.
  EXPECT_EQ(undoJournalFolder({"/d/x/a.txt", "/d/x/y/b.txt"}, {}), "/d/x");
  EXPECT_EQ(undoJournalFolder({"/d/x/a.txt", "/d/z/b.txt"}, {}), "/d");
  // Inside a destination: the destination itself, where Undo looks for it.
  EXPECT_EQ(undoJournalFolder({"/d/x/a.txt"}, {"/d/"}), "/d");
}

}  // namespace
