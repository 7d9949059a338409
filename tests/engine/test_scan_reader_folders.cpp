// The scanners' reader opens a file from the folder of the file before it when both share
// it. Whatever the order of folders, whatever happened to a folder between two files, each
// load gives the file at its path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ScanTextReader.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

class ScanReaderFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "quillon-scanfolders-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string file(const std::string& rel, const std::string& bytes) const {
    const fs::path p = fs::path(dir) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // The text of a load as plain bytes (ASCII contents only).
  static std::string textOf(const ScanText& t) {
    std::string s;
    for (TChar c : t.text) s += static_cast<char>(c);
    return s;
  }
  // A load's text with the wide build's line joining taken back out.
  static std::string content(ScanTextReader& reader, const std::string& path) {
    const ScanText t = reader.load(path);
    if (t.status != ReadStatus::Ok) return "<not read>";
    std::string s = textOf(t);
    if (kWideBuild && s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
    return s;
  }
  std::string dir;
};

TEST_F(ScanReaderFolders, FilesOfFoldersInAnyOrderReadAsTheirOwn) {
  const std::vector<std::string> names = {"a/1.txt", "a/2.txt", "b/1.txt", "a/3.txt",
                                          "b/sub/1.txt", "b/2.txt", "1.txt", "a/1.txt"};
  ScanTextReader reader;
  for (const std::string& rel : names) {
    const std::string path = file(rel, "text of " + rel);
    EXPECT_EQ(content(reader, path), "text of " + rel);
  }
}

TEST_F(ScanReaderFolders, FolderRemovedAndMadeAgainBetweenTwoFiles) {
  ScanTextReader reader;
  const std::string first = file("x/first.txt", "old first");
  file("x/second.txt", "old second");
  EXPECT_EQ(content(reader, first), "old first");
  fs::remove_all(dir + "/x");
  const std::string second = file("x/second.txt", "new second");
  EXPECT_EQ(content(reader, second), "new second");
  // A name only the new folder holds.
  EXPECT_EQ(content(reader, file("x/third.txt", "third")), "third");
}

TEST_F(ScanReaderFolders, MissingFilesAndFoldersFailWithoutHarmingTheNext) {
  ScanTextReader reader;
  const std::string kept = file("y/kept.txt", "kept");
  EXPECT_EQ(content(reader, kept), "kept");
  EXPECT_EQ(reader.load(dir + "/y/gone.txt").status, ReadStatus::Failed);
  EXPECT_EQ(reader.load(dir + "/nofolder/gone.txt").status, ReadStatus::Failed);
  EXPECT_EQ(content(reader, kept), "kept");
  // A folder in place of a file, and a FIFO, are refused as before.
  fs::create_directories(dir + "/y/folder.txt");
  EXPECT_EQ(reader.load(dir + "/y/folder.txt").status, ReadStatus::Failed);
  ASSERT_EQ(::mkfifo((dir + "/y/pipe.txt").c_str(), 0600), 0);
  EXPECT_EQ(reader.load(dir + "/y/pipe.txt").status, ReadStatus::Failed);
  EXPECT_EQ(content(reader, kept), "kept");
}

TEST_F(ScanReaderFolders, FolderReachedThroughALink) {
  ScanTextReader reader;
  const std::string real = file("real/f.txt", "through the link");
  ASSERT_EQ(::symlink((dir + "/real").c_str(), (dir + "/link").c_str()), 0);
  EXPECT_EQ(content(reader, dir + "/link/f.txt"), "through the link");
  // The link now leads elsewhere: the next file of "link" is the new target's.
  file("other/f.txt", "other target");
  ASSERT_EQ(::unlink((dir + "/link").c_str()), 0);
  ASSERT_EQ(::symlink((dir + "/other").c_str(), (dir + "/link").c_str()), 0);
  EXPECT_EQ(content(reader, real), "through the link");  // another folder in between
  EXPECT_EQ(content(reader, dir + "/link/f.txt"), "other target");
}

TEST_F(ScanReaderFolders, FolderDeeperThanAPathMayBe) {
  std::string rel;
  while (rel.size() < 5000) rel += std::string(200, 'd') + "/";
  // Made step by step from inside: the whole path is too long for one call.
  const std::string part(200, 'd');
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (size_t level = 0; level < rel.size() / 201; ++level) {
    ASSERT_EQ(::mkdirat(fd, part.c_str(), 0700), 0);
    const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  for (const char* name : {"one.txt", "two.txt"}) {
    const int f = ::openat(fd, name, O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(f, 0);
    ASSERT_EQ(::write(f, name, 7), 7);
    ::close(f);
  }
  ::close(fd);
  ScanTextReader reader;
  EXPECT_EQ(content(reader, dir + "/" + rel + "one.txt"), "one.txt");
  EXPECT_EQ(content(reader, dir + "/" + rel + "two.txt"), "two.txt");
  // Removed from inside too, level by level back up.
  fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  for (int next; (next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY)) >= 0;) {
    ::close(fd);
    fd = next;
  }
  ::unlinkat(fd, "one.txt", 0);
  ::unlinkat(fd, "two.txt", 0);
  for (;;) {
    const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = up;
    if (fd < 0 || ::unlinkat(fd, part.c_str(), AT_REMOVEDIR) != 0) break;
  }
  if (fd >= 0) ::close(fd);
}

}  // namespace
