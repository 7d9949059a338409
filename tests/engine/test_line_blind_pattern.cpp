#include "engine/LineBlindPattern.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/CodePage.h"

using namespace quillon;

namespace {

// Patterns that cannot match or see a CR or an LF pass; anything that might is refused.
TEST(LineBlindPattern, TakesOnlyPatternsThatCannotMatchOrSeeLineEnds) {
  const std::pair<const char*, bool> cases[] = {
      {"nee+dle[0-9]", true},
      {"a|b*|(cd){2,3}", true},
      {"\\bword\\B", true},
      {"\\d+\\w*", true},
      {"[a-z_ ,;-]+", true},
      {"1\\.5\\$ \\(x\\)", true},
      {"a]b}c{", true},
      {"", true},
      {"a.b", false},           // a dot matches a CR
      {"^a", false},            // anchors look at line ends
      {"a$", false},
      {"\\sa", false},          // white space
      {"\\Da", false},          // negated classes match line ends
      {"\\Wa", false},
      {"[^a]", false},
      {"[]a]", false},          // "]" as a member
      {"[[:space:]]", false},   // POSIX classes
      {"[\\s]", false},
      {"[\\b]", false},         // a backspace in a class
      {"a\\r", false},          // escapes of control characters
      {"a\\n", false},
      {"\\x0d", false},
      {"\\R", false},
      {"\\N", false},
      {"(a)\\1", false},        // back references
      {"(?i)a", false},         // options, look-arounds
      {"(?=a)", false},
      {"(*CR)a", false},        // verbs
      {"a#b", false},           // a comment with the extended modifier
      {"a\tb", false},          // control characters
      {"\\Qa.b\\E", false},
      {"[a", false},            // unclosed
      {"a\\", false},
  };
  for (const auto& [pattern, blind] : cases)
    EXPECT_EQ(isLineBlindPattern(T(pattern)), blind) << pattern;
  EXPECT_FALSE(isLineBlindPattern(fromUtf8("caf\u00e9")));
}

}  // namespace
