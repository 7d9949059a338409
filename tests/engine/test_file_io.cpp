// Writing an output whole or not at all, and never opening what is not a regular file.
#include "engine/FileIo.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quillon::fileio;

namespace {

// A path that cannot be opened gives an empty string, so a missing output shows up as a failed
// comparison and not as an exception.
std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Names come in the order readdir gives them, which is not sorted, so a comparison with a whole
// list is only dependable for a single name. A folder that cannot be opened gives an empty list.
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

// Every test works in a new folder of its own, so whatever entries(dir) finds there was put there
// by that test.
class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quillon-fileio-XXXXXX";
    // mkdtemp writes the final name over the X's, hence the writable array and not a string
    // literal.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
};

TEST_F(AtomicWrite, NewFileGetsTheUmasksPermissions) {
  // A new file asks for 0666, and 0666 without the bits of 027 is 0640. The umask holds for the
  // whole process, so it is put back before the first assertion that may leave the test.
  const mode_t old = ::umask(027);
  std::string reason;
  const bool ok = writeFileAtomically(dir + "/new.txt", "data", &reason);
  ::umask(old);
  ASSERT_TRUE(ok) << reason;
  EXPECT_EQ(readBytes(dir + "/new.txt"), "data");
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only new.txt may remain; a second entry would be a temporary file left behind.
  EXPECT_EQ(entries(dir).size(), 1u);
}

// 0604 is a mode that the common umasks 022 and 027 would not give a new file, so it can only come
// from the old one.
TEST_F(AtomicWrite, ExistingFileKeepsItsPermissions) {
  writeWholeFile(dir + "/old.txt", "old");
  ::chmod((dir + "/old.txt").c_str(), 0604);
  ASSERT_TRUE(writeFileAtomically(dir + "/old.txt", "new"));
  EXPECT_EQ(readBytes(dir + "/old.txt"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/old.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST_F(AtomicWrite, ALinkIsFollowedAndStaysALink) {
  writeWholeFile(dir + "/target.txt", "old");
  // The link's text is relative and is resolved from the link's own folder, not from the working
  // directory.
  ASSERT_EQ(::symlink("target.txt", (dir + "/link.txt").c_str()), 0);
  ASSERT_TRUE(writeFileAtomically(dir + "/link.txt", "new"));
  struct stat st {};
  // lstat looks at the link itself. Renaming a new file over the link would leave a regular file
  // here and the old text in target.txt.
  ASSERT_EQ(::lstat((dir + "/link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readBytes(dir + "/target.txt"), "new");
}

struct RefusedCase {
  const char* name;
  int kind;  // 0 FIFO, 1 folder, 2 device, 3 missing folder, 4 dangling link
};

class Refused : public AtomicWrite, public ::testing::WithParamInterface<RefusedCase> {};

// Opening a FIFO for writing normally waits for a reader, and there is none here, so a writer that
// opened it plainly would hang the test.
TEST_P(Refused, WithAReasonAndWithoutBlocking) {
  std::string path = dir + "/out";
  switch (GetParam().kind) {
    case 0:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case 1:
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
      break;
    case 2:
      // A device node of our own, like /dev/null: a writer that failed to refuse it would
      // replace only this node, never the system's.
      if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here (needs root and a dev mount)";
      break;
    case 3:
      path = dir + "/no/such/out";
      break;
    case 4:
      ASSERT_EQ(::symlink("nowhere", path.c_str()), 0);
      break;
  }
  std::string reason;
  EXPECT_FALSE(writeFileAtomically(path, "data", &reason));
  EXPECT_FALSE(reason.empty());
  // The refusal must also leave the node as it was, and lstat reads its type without opening it.
  if (GetParam().kind == 0 || GetParam().kind == 2) {
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(GetParam().kind == 0 ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
  }
  for (const std::string& n : entries(dir)) EXPECT_EQ(n.find(".quillon-"), std::string::npos) << n;
}

INSTANTIATE_TEST_SUITE_P(Cases, Refused,
                         ::testing::Values(RefusedCase{"Fifo", 0}, RefusedCase{"Folder", 1},
                                           RefusedCase{"Device", 2}, RefusedCase{"MissingFolder", 3},
                                           RefusedCase{"DanglingLink", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that cannot finish (here: beyond the file-size limit, as a full disk would stop
// it) leaves the old file whole and no temporary name behind. In a child process, as the
// limit holds for the whole process.
TEST_F(AtomicWrite, AWriteThatFailsLeavesTheOldFile) {
  const std::string path = dir + "/report.txt";
  writeWholeFile(path, "old report");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit is 1000 bytes and the write is 5000. With SIGXFSZ ignored, the write past the
    // limit returns an error; otherwise the signal would end the child.
    struct rlimit lim {1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    std::string reason;
    // The child reports through its exit code: 0 for a failure with a reason, 1 for a write that
    // succeeded, 2 for a failure without a reason. _exit ends it without running the parent's exit
    // handlers or the remaining tests.
    const bool ok = writeFileAtomically(path, std::string(5000, 'x'), &reason);
    ::_exit(ok ? 1 : (reason.empty() ? 2 : 0));
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readBytes(path), "old report");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"report.txt"});
}

// Opening a FIFO for reading normally waits until something opens it for writing. Nothing does
// here, so both calls have to return by themselves.
TEST(InputFile, AFifoIsNotWaitedOn) {
  char tmpl[] = "/tmp/quillon-fifo-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string fifo = std::string(tmpl) + "/f";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string out;
  EXPECT_FALSE(readWholeFile(fifo, out));
  EXPECT_EQ(InputFile(fifo).result(), OpenResult::NotRegular);
  ::unlink(fifo.c_str());
  ::rmdir(tmpl);
}

}  // namespace
