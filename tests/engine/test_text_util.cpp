// The shared text helpers: every occurrence replaced without overlap, and folder names
// with one trailing slash.

#include <gtest/gtest.h>

#include "engine/TextUtil.h"

using namespace quillon;

TEST(TextUtil, ReplaceAll) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  const Case cases[] = {
      {"a.b.c", ".", "#46", "a#46b#46c"},  // every occurrence
      {"aaaa", "aa", "b", "bb"},           // leftmost first, no overlap
      {"abc", "x", "y", "abc"},            // none found
      {"abc", "", "y", "abc"},             // an empty pattern changes nothing
      {"#35#", "#", "", "35"},             // replaced by nothing
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) {
    TString s = T(c.text);
    replaceAll(s, T(c.from), T(c.to));
    EXPECT_EQ(s, TString(T(c.expected))) << c.text << " / " << c.from;
  }
}

TEST(TextUtil, WithTrailingSlash) {
  EXPECT_EQ(withTrailingSlash("/tmp"), "/tmp/");
  EXPECT_EQ(withTrailingSlash("/tmp/"), "/tmp/");
  EXPECT_EQ(withTrailingSlash("/"), "/");
  EXPECT_EQ(withTrailingSlash(""), "");
}
