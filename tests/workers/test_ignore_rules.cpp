// The rules of ignore files: the pattern matcher, one file's rules, and the stack of
// files along a walk (deeper first, ".ignore" before ".gitignore", parents of a checkout).
#include "workers/IgnoreRules.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/TempTree.h"

using namespace quillon;
using quillon::test::TempTree;

namespace {

// Tests ignore rules in three layers, each with its own input style. Rows of pattern and text go
// straight to wildMatch, and rows holding a whole ignore file go through IgnoreFile, which yields
// a verdict for one entry. The stack tests write real folders to a temporary tree, enter them from
// the top down and ask whether an entry is ignored, so reading files and combining verdicts are
// covered too.
struct WildCase {
  const char* pattern;
  const char* text;
  bool matches;
};

class WildMatchTest : public ::testing::TestWithParam<WildCase> {};

TEST_P(WildMatchTest, Matches) {
  const WildCase& c = GetParam();
  EXPECT_EQ(wildMatch(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildMatchTest,
    ::testing::Values(WildCase{"*.o", "a.o", true}, WildCase{"*.o", "a.c", false},
                      WildCase{"*.o", "dir/a.o", false},  // "*" never crosses "/"
                      WildCase{"a?c", "abc", true}, WildCase{"a?c", "a/c", false},
                      WildCase{"[abc].txt", "b.txt", true}, WildCase{"[!abc].txt", "b.txt", false},
                      WildCase{"[^abc].txt", "d.txt", true}, WildCase{"[a-c]x", "cx", true},
                      WildCase{"[a-c]x", "dx", false}, WildCase{"[]]", "]", true},
                      WildCase{"[[:digit:]]*", "7up", true}, WildCase{"[[:digit:]]*", "up", false},
                      WildCase{"[a", "[a", false},  // a set without its end matches nothing
                      WildCase{"\\*", "*", true}, WildCase{"\\*", "a", false},
                      WildCase{"**/foo", "foo", true}, WildCase{"**/foo", "a/b/foo", true},
                      WildCase{"a/**", "a/b/c", true}, WildCase{"a/**", "a", false},
                      WildCase{"a/**/b", "a/b", true}, WildCase{"a/**/b", "a/x/y/b", true},
                      WildCase{"a/**/b", "a/xb", false}, WildCase{"a**b", "axxb", true},
                      WildCase{"a**b", "ax/xb", false},  // not a whole part: one star
                      WildCase{"Build", "build", false}));  // letter case counts

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits.
struct RuleCase {
  const char* name;
  const char* text;  // the ignore file
  const char* rel;   // the entry below the file's folder
  bool isDir;
  // None means that no rule spoke, which differs from Keep: in the stack, Keep settles the matter
  // while None leaves it to the next file.
  IgnoreFile::Verdict verdict;
};

class IgnoreFileTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(IgnoreFileTest, Verdict) {
  const RuleCase& c = GetParam();
  const std::string rel = c.rel;
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is the name. For
  // "a/b/x.log" the slash is at 3 and the name starts at 4.
  const std::string name = rel.substr(rel.rfind('/') + 1);
  EXPECT_EQ(IgnoreFile(c.text).match(rel, name, c.isDir), c.verdict);
}

using V = IgnoreFile::Verdict;
// The rows are C++ literals, so "\\#x" is the file text \#x. NegationKeeps and LastRuleWins hold
// the same two rules in opposite order, which shows that position decides and not the "!".
INSTANTIATE_TEST_SUITE_P(
    Rules, IgnoreFileTest,
    ::testing::Values(
        RuleCase{"NameAtAnyDepth", "*.log\n", "a/b/x.log", false, V::Ignore},
        RuleCase{"NoMatch", "*.log\n", "x.txt", false, V::None},
        RuleCase{"Comment", "# x.txt\n", "# x.txt", false, V::None},
        RuleCase{"EscapedHash", "\\#x\n", "#x", false, V::Ignore},
        RuleCase{"BlankLinesAndCrLf", "\r\n\r\nbuild\r\n", "build", true, V::Ignore},
        RuleCase{"TrailingBlanksGo", "x.txt   \n", "x.txt", false, V::Ignore},
        RuleCase{"EscapedTrailingBlankStays", "x\\ \n", "x ", false, V::Ignore},
        RuleCase{"DirOnlySkipsFiles", "build/\n", "build", false, V::None},
        RuleCase{"DirOnlyTakesFolders", "build/\n", "a/build", true, V::Ignore},
        RuleCase{"LeadingSlashAnchors", "/build\n", "a/build", true, V::None},
        RuleCase{"LeadingSlashAtTop", "/build\n", "build", true, V::Ignore},
        RuleCase{"InnerSlashAnchors", "doc/*.txt\n", "doc/a.txt", false, V::Ignore},
        RuleCase{"InnerSlashNotDeeper", "doc/*.txt\n", "x/doc/a.txt", false, V::None},
        RuleCase{"NegationKeeps", "*.log\n!keep.log\n", "keep.log", false, V::Keep},
        RuleCase{"LastRuleWins", "!keep.log\n*.log\n", "keep.log", false, V::Ignore},
        RuleCase{"EscapedBang", "\\!x\n", "!x", false, V::Ignore},
        RuleCase{"DoubleStarFolders", "**/gen/*.c\n", "a/b/gen/x.c", false, V::Ignore}),
    [](const auto& info) { return std::string(info.param.name); });

class IgnoreStackTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test runs on a tree that
  // could not be created.
  void SetUp() override { ASSERT_TRUE(tree.ok()); }
  // Opens the folder for the stack and closes the descriptor afterwards, so the returned stack
  // must not depend on it. The check on the descriptor is not fatal because ASSERT macros cannot
  // be used in a function that returns a value.
  IgnoreStack::Ptr enter(const IgnoreStack::Ptr& parent, const std::string& rel) {
    const std::string dir = tree.path(rel) + "/";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    IgnoreStack::Ptr s = IgnoreStack::enter(parent, dir, fd);
    ::close(fd);
    return s;
  }
  bool ignored(const IgnoreStack::Ptr& s, const std::string& rel, const char* name,
               bool isDir = false) {
    return IgnoreStack::ignored(s, tree.path(rel) + "/", name, isDir);
  }
  TempTree tree;
};

// For "x.log" in sub neither file there has a matching rule, so the question falls through to
// "*.log" in top. For "a.log" in other, the nearer "!a.log" answers first and top is not
// consulted.
TEST_F(IgnoreStackTest, DeeperFilesDecideFirstAndIgnoreBeforeGitignore) {
  tree.file("top/.gitignore", "*.log\nsub/only-here.txt\n");
  tree.file("top/sub/.gitignore", "!keep.log\n");
  tree.file("top/sub/.ignore", "keep.log\n");  // .ignore wins over .gitignore
  tree.file("top/other/.gitignore", "!a.log\n");
  auto top = enter(nullptr, "top");
  auto sub = enter(top, "top/sub");
  auto other = enter(top, "top/other");
  EXPECT_TRUE(ignored(top, "top", "x.log"));
  EXPECT_TRUE(ignored(sub, "top/sub", "x.log"));  // from the folder above
  // Both files in sub match this name with opposite verdicts, so the result shows which one is
  // asked first.
  EXPECT_TRUE(ignored(sub, "top/sub", "keep.log"));
  EXPECT_FALSE(ignored(other, "top/other", "a.log"));
  // Seen from top, the entry is "sub/only-here.txt", which equals the rule. The next check asks
  // for the same name directly in top, where the path lacks "sub/" and the rule stays silent.
  EXPECT_TRUE(ignored(sub, "top/sub", "only-here.txt"));  // anchored to its own folder
  EXPECT_FALSE(ignored(top, "top", "only-here.txt"));
  EXPECT_FALSE(ignored(sub, "top/sub", "x.txt"));
}

TEST_F(IgnoreStackTest, AFolderWithoutFilesSharesItsParentsStack) {
  tree.file("top/.gitignore", "*.o\n");
  tree.dir("top/plain");
  auto top = enter(nullptr, "top");
  // This compares pointers, not contents: a folder that adds no rules must return the very stack
  // it was given.
  EXPECT_EQ(enter(top, "top/plain"), top);
  // With no parent the result is null, although top has a .gitignore: enter reads the given folder
  // and does not climb. Climbing is left to forRoot.
  EXPECT_EQ(enter(nullptr, "top/plain"), nullptr);
}

TEST_F(IgnoreStackTest, RootInsideACheckoutTakesTheFilesAboveIt) {
  tree.dir("repo/.git");
  // The second rule is anchored to repo and limited to folders, so it matches "gen" below only if
  // the path is taken from repo, not from the walk's root, and the entry is passed as a folder.
  tree.file("repo/.gitignore", "*.tmp\n/src/gen/\n");
  tree.dir("repo/src/gen");
  auto s = IgnoreStack::forRoot(tree.path("repo/src"));
  EXPECT_TRUE(ignored(s, "repo/src", "a.tmp"));
  EXPECT_TRUE(ignored(s, "repo/src", "gen", true));
  // Outside a checkout the folders above are not looked at.
  tree.file("plain/.gitignore", "*.tmp\n");
  tree.dir("plain/src");
  EXPECT_EQ(IgnoreStack::forRoot(tree.path("plain/src")), nullptr);
}

}  // namespace
