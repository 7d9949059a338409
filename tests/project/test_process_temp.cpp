// The private temporary folder: what a killed process leaves behind is removed by the
// next one, and nothing that lives, or is not ours, is touched. The folders are made in
// forked children (this process never makes its own), each under a scratch base.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "project/ProcessTemp.h"

namespace fs = std::filesystem;
using namespace quillon;

namespace {

struct ScratchDir {
  std::string path;
  ScratchDir() {
    char templ[] = "/tmp/quillon-sweep-test-XXXXXX";
    const char* made = mkdtemp(templ);
    path = made ? made : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A child process that makes its folder under base and is then killed outright, as by
// SIGKILL, so its clean-up never runs. Returns the folder it made.
std::string folderOfKilledProcess(const std::string& base) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    setenv("TMPDIR", base.c_str(), 1);
    const std::string& dir = processTempDir();
    if (write(pipeFds[1], dir.data(), dir.size()) < 0) _exit(3);
    close(pipeFds[1]);
    raise(SIGKILL);
    _exit(4);
  }
  close(pipeFds[1]);
  std::string dir;
  char buf[512];
  ssize_t n;
  while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) dir.append(buf, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return dir;
}

}  // namespace

TEST(ProcessTemp, KilledProcessFolderIsSweptLiveAndForeignOnesStay) {
  ScratchDir base;
  ASSERT_FALSE(base.path.empty());
  const std::string dead = folderOfKilledProcess(base.path);
  ASSERT_FALSE(dead.empty());
  ASSERT_TRUE(fs::is_directory(dead));

  // A folder with our prefix but no lock file is not known to be ours: it stays.
  const std::string foreign = base.path + "/quillon-foreign";
  fs::create_directory(foreign);
  // A link with our prefix is never followed or removed through.
  const std::string target = base.path + "/elsewhere";
  fs::create_directory(target);
  std::ofstream(target + "/.lock").put('x');
  fs::create_directory_symlink(target, base.path + "/quillon-link");

  // Too young: the folder may be on its way to being locked.
  EXPECT_EQ(sweepStaleTempFolders(base.path, 3600), 0);
  EXPECT_TRUE(fs::is_directory(dead));

  EXPECT_EQ(sweepStaleTempFolders(base.path, 0), 1);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::is_directory(foreign));
  EXPECT_TRUE(fs::exists(target + "/.lock"));
}

TEST(ProcessTemp, FolderOfALiveProcessStays) {
  ScratchDir base;
  ASSERT_FALSE(base.path.empty());
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(toParent[0]);
    close(toChild[1]);
    setenv("TMPDIR", base.path.c_str(), 1);
    const std::string& dir = processTempDir();
    if (write(toParent[1], dir.data(), dir.size()) < 0) _exit(3);
    close(toParent[1]);
    char c;
    if (read(toChild[0], &c, 1) < 0) _exit(5);  // lives until the parent says
    exit(0);                                    // a normal end: the folder's own clean-up runs
  }
  close(toParent[1]);
  close(toChild[0]);
  std::string live;
  char buf[512];
  ssize_t n;
  while ((n = read(toParent[0], buf, sizeof buf)) > 0) live.append(buf, size_t(n));
  close(toParent[0]);
  ASSERT_FALSE(live.empty());
  struct stat st {};
  ASSERT_EQ(stat(live.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_EQ(sweepStaleTempFolders(base.path, 0), 0);
  EXPECT_TRUE(fs::is_directory(live));
  close(toChild[1]);  // the child ends normally and removes its own folder
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_FALSE(fs::exists(live));
}

TEST(ProcessTemp, MissingBaseIsNoError) {
  EXPECT_EQ(sweepStaleTempFolders("/nonexistent-quillon-base/", 0), 0);
  EXPECT_EQ(sweepStaleTempFolders("", 0), 0);
}

// ---- the program's folder: its own, or the one a fixed path names from it ---------------

struct ProgramDirCase {
  const char* name;
  const char* relative;
  const char* expected;  // from this test program's own folder
};

class ProgramDirFromOwn : public ::testing::TestWithParam<ProgramDirCase> {
 protected:
  void TearDown() override { setProgramDirFromOwn(""); }
};

TEST_P(ProgramDirFromOwn, NamesTheFolderWithATrailingSlash) {
  const fs::path own = fs::read_symlink("/proc/self/exe").parent_path();
  setProgramDirFromOwn(GetParam().relative);
  std::string expected = (own / GetParam().expected).lexically_normal().string();
  if (expected.back() != '/') expected += '/';
  EXPECT_EQ(programDir(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramDirFromOwn,
    ::testing::Values(ProgramDirCase{"Own", "", "."},
                      ProgramDirCase{"TwoUpAndDown", "../../bin", "../../bin"},
                      ProgramDirCase{"Parent", "..", ".."},
                      ProgramDirCase{"TrailingSlash", "../bin/", "../bin"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramDir, BackToItsOwnFolderWhenTheRelativePathIsCleared) {
  setProgramDirFromOwn("../elsewhere");
  setProgramDirFromOwn("");
  std::string own = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(programDir(), own);
}
