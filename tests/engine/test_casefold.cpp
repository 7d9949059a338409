// The length-keeping upper-case mapping of case-insensitive comparison.

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <ostream>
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

// A UTF-8 code page folds per character, keeping each character's length in bytes.
struct Utf8FoldCase {
  const char* name;
  std::string text;
  std::string upper;
};

std::ostream& operator<<(std::ostream& os, const Utf8FoldCase& c) { return os << c.name; }

class Utf8CodePageFold : public CaseFoldTest, public ::testing::WithParamInterface<Utf8FoldCase> {};

TEST_P(Utf8CodePageFold, FoldsEachCharacterKeepingItsLength) {
  if constexpr (kWideBuild) GTEST_SKIP() << "8-bit build only";
  else {
    const Utf8FoldCase& c = GetParam();
    ASSERT_EQ(c.text.size(), c.upper.size());
    EXPECT_EQ(upperCase(bytes(c.text)), bytes(c.upper));
    // The same behind a long ASCII run, so that the block path hands over mid-text.
    const std::string pad(37, 'q'), padUp(37, 'Q');
    EXPECT_EQ(upperCase(bytes(pad + c.text + pad)), bytes(padUp + c.upper + padUp));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8CodePageFold,
    ::testing::Values(
        Utf8FoldCase{"twoByteLatin", "caf\xC3\xA9 m\xC3\xBCller", "CAF\xC3\x89 M\xC3\x9CLLER"},
        Utf8FoldCase{"greekAndCyrillic", "\xCE\xB1\xD0\xB6", "\xCE\x91\xD0\x96"},
        // The dotless i's capital is the one-byte I; the sharp s has no one-character
        // capital: both stay.
        Utf8FoldCase{"lengthChangingStays", "\xC4\xB1\xC3\x9F", "\xC4\xB1\xC3\x9F"},
        Utf8FoldCase{"threeByte", "\xE1\xBA\xA1\xE2\x93\x90", "\xE1\xBA\xA0\xE2\x92\xB6"},
        // U+2C65 has the two-byte capital U+023A: it stays.
        Utf8FoldCase{"threeToTwoStays", "\xE2\xB1\xA5", "\xE2\xB1\xA5"},
        Utf8FoldCase{"fourByte", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},
        // Ill-formed bytes stay, and the letters around them fold.
        Utf8FoldCase{"illFormed", "a\xC3\xFF\xBC\xE9" "b\xC3", "A\xC3\xFF\xBC\xE9" "B\xC3"}),
    [](const auto& info) { return std::string(info.param.name); });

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

TEST_F(CaseFoldTest, CopyFoldsLikeInPlaceAcrossPieces) {
  // Multi-unit characters at every place around the copy's piece boundaries.
  std::mt19937 rng(9);
  TString text;
  const TString letters = kWideBuild ? TString(reinterpret_cast<const TChar*>(u"a\u00FC\U00010428Z"), 5)
                                     : bytes("a\xC3\xBC\xE1\xBA\xA1\xF0\x90\x90\xA8Z");
  while (text.size() < 70000) {
    if (rng() % 2) text += letters;
    else text.append(rng() % 7, TChar('x'));
  }
  TString copy(text.size(), TChar(0));
  upperCaseCopy(text.data(), copy.data(), text.size());
  EXPECT_EQ(copy, upperCase(text));
}

TEST_F(CaseFoldTest, EightBitDoubleByteCodePageKeepsTrailBytes) {
  if constexpr (kWideBuild) GTEST_SKIP() << "8-bit build only";
  else {
    ASSERT_TRUE(setSystemCodePage("Shift_JIS"));
    // 82 61 is one character whose trail byte is the letter a.
    EXPECT_EQ(upperCase(bytes("a\x82\x61" "b")), bytes("A\x82\x61" "B"));
  }
}
