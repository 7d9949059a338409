// The length-keeping upper-case mapping of case-insensitive comparison.

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <random>
#include <string>

#include "engine/CaseFold.h"
#include "engine/CodePage.h"

using namespace quillon;

namespace {

class CaseFoldTest : public ::testing::Test {
protected:
  void TearDown() override { setSystemCodePage("UTF-8"); }
};

TString bytes(std::string_view s) { return TString(s.begin(), s.end()); }

}  // namespace

TEST_F(CaseFoldTest, AsciiLettersOnly) {
  EXPECT_EQ(upperCase(T("Hello, World! az AZ @[`{ 09")), T("HELLO, WORLD! AZ AZ @[`{ 09"));
  EXPECT_EQ(upperCase(T("")), T(""));
  TString s = T("mixed Case");
  upperCaseInPlace(s);
  EXPECT_EQ(s, T("MIXED CASE"));
}

TEST_F(CaseFoldTest, LongAsciiTextAcrossBlocks) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> ch(0x20, 0x7E);
  TString text;
  for (int i = 0; i < 1000; ++i) text.push_back(static_cast<TChar>(ch(rng)));
  TString expected = text;
  for (TChar& c : expected)
    if (c >= 'a' && c <= 'z') c = static_cast<TChar>(c - 32);
  EXPECT_EQ(upperCase(text), expected);
}

// Instantiated with the build's character type only, so that the wide checks compile
// in the wide build alone.
template <typename Char>
void checkWideMapping() {
  using Str = std::basic_string<Char>;
  auto up = [](const char16_t* t) { return upperCase(Str(t)); };
  // Latin, Greek, Cyrillic; the sharp s has no one-character upper case and stays.
  EXPECT_EQ(up(u"caf\u00E9 \u03B1\u03B2 \u0436 \u00DF \uFB00"),
            Str(u"CAF\u00C9 \u0391\u0392 \u0416 \u00DF \uFB00"));
  // A supplementary letter as one code point (Deseret), lone surrogates and
  // undecodable bytes as they are.
  EXPECT_EQ(up(u"\U00010428x"), Str(u"\U00010400X"));
  EXPECT_EQ(up(u"\xD801 a \xDC28 \xDCE9"), Str(u"\xD801 A \xDC28 \xDCE9"));
  // Mixed blocks: every unit as ICU's simple mapping says.
  Str text;
  for (char16_t c = 0x20; c < 0x600; ++c) text.push_back(c);
  const Str upper = upperCase(text);
  ASSERT_EQ(upper.size(), text.size());
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(upper[i], static_cast<char16_t>(u_toupper(text[i]))) << std::hex << int(text[i]);
}

TEST_F(CaseFoldTest, WideBuildMapsEveryUnitKeepingLength) {
  if constexpr (!kWideBuild) GTEST_SKIP() << "wide build only";
  else checkWideMapping<TChar>();
}

TEST_F(CaseFoldTest, EightBitUtf8CodePageLeavesMultiByteCharacters) {
  if constexpr (kWideBuild) GTEST_SKIP() << "8-bit build only";
  else {
    EXPECT_EQ(upperCase(bytes("caf\xC3\xA9 ok")), bytes("CAF\xC3\xA9 OK"));
  }
}

TEST_F(CaseFoldTest, EightBitSingleByteCodePageMapsItsLetters) {
  if constexpr (kWideBuild) GTEST_SKIP() << "8-bit build only";
  else {
    ASSERT_TRUE(setSystemCodePage("windows-1252"));
    // e acute, y diaeresis (its capital is 9F in this code page), the micro sign (whose
    // capital, Greek Mu, the code page lacks) and the sharp s stay.
    EXPECT_EQ(upperCase(bytes("caf\xE9 \xFF \xB5 \xDF")), bytes("CAF\xC9 \x9F \xB5 \xDF"));
    ASSERT_TRUE(setSystemCodePage("ISO-8859-1"));
    EXPECT_EQ(upperCase(bytes("\xE9\xFF")), bytes("\xC9\xFF"));
  }
}

TEST_F(CaseFoldTest, EightBitDoubleByteCodePageKeepsTrailBytes) {
  if constexpr (kWideBuild) GTEST_SKIP() << "8-bit build only";
  else {
    ASSERT_TRUE(setSystemCodePage("Shift_JIS"));
    // 82 61 is one character whose trail byte is the letter a.
    EXPECT_EQ(upperCase(bytes("a\x82\x61" "b")), bytes("A\x82\x61" "B"));
  }
}
