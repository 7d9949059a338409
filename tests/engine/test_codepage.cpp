// The system code page: lossless decoding, the UTF-8 fast path, ICU code pages,
// and the wide loader's line joining.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "engine/CodePage.h"
#include "engine/TextLoadSteps.h"

using namespace quillon;

namespace {

// Restores UTF-8 after each test, whatever the test selected.
class CodePageTest : public ::testing::Test {
protected:
  // The selected code page is state of the whole program, so it would leak into the next test.
  // TearDown also runs after a failed ASSERT has left the test body early.
  void TearDown() override { setSystemCodePage("UTF-8"); }
};

// With mostlyAscii, 8 draws in 10 give a printable ASCII character and the other 2 give any byte
// from 0 to 255, half of which are below 0x80 again. About one byte in ten is then 0x80 or higher.
// Without it, all 256 values are equally likely. The distributions run over int because the
// standard does not allow char there.
std::string randomBytes(std::mt19937& rng, size_t n, bool mostlyAscii) {
  std::string s(n, '\0');
  std::uniform_int_distribution<int> byte(0, 255), ascii(0x20, 0x7E), pick(0, 9);
  for (char& c : s) c = static_cast<char>(mostlyAscii && pick(rng) < 8 ? ascii(rng) : byte(rng));
  return s;
}

// The plain reading of the same rules, one code point at a time: the fast decoder
// must agree with it on every input.
std::u16string referenceUtf8(std::string_view in) {
  // Decodes strictly and never fails: a byte that does not start a complete, valid sequence
  // becomes one unit, 0xDC00 plus its value.
  std::u16string out;
  size_t i = 0;
  // The cast matters where char is signed: 0xC3 would otherwise be negative and miss the lead byte
  // ranges below.
  auto b = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
  while (i < in.size()) {
    const unsigned c = b(i);
    // Length by lead byte, 0 for one that can start nothing. 80 to BF are continuation bytes, C0
    // and C1 could only begin overlong forms, and F5 upwards would lie beyond U+10FFFF.
    int len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    // A sequence must fit in the rest of the input. In "ok\xE2\x82" the lead byte at index 2 asks
    // for 3 bytes, but 2 + 3 is more than the size of 4, so E2 and then 82 are escaped.
    bool ok = len > 0 && i + len <= in.size();
    // Each continuation byte adds six bits. The loop ends at the first byte that is not one; cp is
    // then incomplete, but it is not used once ok is false.
    for (int k = 1; ok && k < len; ++k) {
      ok = (b(i + k) & 0xC0) == 0x80;
      cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Rules that show only in the finished value: E0 80 AF gives 0x2F, which is overlong for three
    // bytes, ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000. Two-byte forms
    // need no check, since a lead of C2 already gives at least 0x80.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    // Only the one byte is consumed, and the next is judged afresh as a possible lead. F0 9F 'A'
    // therefore becomes DCF0 DC9F 'A' and the letter is kept. Bytes below 0x80 cannot get here, so
    // the escapes lie between DC80 and DCFF.
    if (!ok) {
      out.push_back(static_cast<char16_t>(0xDC00 + c));
      ++i;
      continue;
    }
    // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
    // D83D and whose lower ten bits 0x200 give DE00.
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += static_cast<size_t>(len);
  }
  return out;
}

// The plain reading of the line rules: CR, LF and CR LF each become one CR LF, and a last line
// without a break is given one. Empty input stays empty.
std::u16string referenceJoin(std::u16string_view in) {
  std::u16string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\r') {
      out += u"\r\n";
      // Takes the LF of a CR LF pair together with its CR. The reverse order is no pair, so LF CR
      // counts as two breaks.
      if (i + 1 < in.size() && in[i + 1] == u'\n') ++i;
    } else if (in[i] == u'\n') {
      out += u"\r\n";
    } else {
      out.push_back(in[i]);
    }
  }
  // Looks at the end of the input, not of the output. A non-empty output means a non-empty input,
  // so back() is valid here.
  if (!out.empty() && !(in.back() == u'\r' || in.back() == u'\n')) out += u"\r\n";
  return out;
}

}  // namespace

// The name becomes part of the gtest name, so it must be unique in its list and hold only letters,
// digits and underscores. The bytes are a std::string so that a NUL can be part of a case.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u16string text;
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

// Each case is checked in both directions, the malformed ones too: the escapes have to turn back
// into exactly the bytes they came from.
TEST_P(Utf8DecodeTest, DecodesAndComesBack) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(utf8ToUtf16(c.bytes), c.text);
  EXPECT_EQ(utf16ToUtf8(c.text), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(
        Utf8Case{"Empty", "", u""}, Utf8Case{"Ascii", "plain text", u"plain text"},
        Utf8Case{"TwoByte", "caf\xC3\xA9", u"caf\u00E9"},
        Utf8Case{"ThreeByte", "\xE2\x82\xAC 5", u"\u20AC 5"},
        Utf8Case{"FourByte", "\xF0\x9F\x98\x80", u"\U0001F600"},
        Utf8Case{"NulKept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        Utf8Case{"LoneContinuation", "a\x80z", u"a\xDC80z"},
        Utf8Case{"OverlongTwoByte", "\xC0\xAF", u"\xDCC0\xDCAF"},
        Utf8Case{"OverlongThreeByte", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
        Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        Utf8Case{"InvalidLeadF5", "\xF5x", u"\xDCF5x"},
        Utf8Case{"TruncatedAtEnd", "ok\xE2\x82", u"ok\xDCE2\xDC82"},
        Utf8Case{"TruncatedThenAscii", "\xF0\x9F" "A", u"\xDCF0\xDC9F" "A"},
        Utf8Case{"Latin1Bytes", "\xE9t\xE9", u"\xDCE9t\xDCE9"}),
    [](const auto& info) { return std::string(info.param.name); });

// These inputs cannot come back unchanged, so they are not in the table above. EF BF BD is U+FFFD.
// DC7F lies just below the first escape, DC80. In the last check D83D DC80 combines to U+1F480,
// whose UTF-8 form is F0 9F 92 80.
TEST(Utf8EncodeTest, LoneSurrogatesOutsideTheByteRangeBecomeReplacement) {
  EXPECT_EQ(utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(utf16ToUtf8(u"\xDC7F"), "\xEF\xBF\xBD");
  // A pair whose second half lies in the byte range is a character, not two bytes.
  EXPECT_EQ(utf16ToUtf8(u"\xD83D\xDC80"), "\xF0\x9F\x92\x80");
}

// The parameterised tests are registered as Cases/Utf8DecodeTest, so this plain TEST can use the
// same name without sharing their fixture. The seed is fixed and the round is printed, so a
// failure can be repeated.
TEST(Utf8DecodeTest, FastPathAgreesWithReferenceOnRandomInput) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 199. Even rounds are mostly ASCII with scattered high bytes, odd
    // rounds are uniformly random and so mostly malformed.
    const std::string bytes = randomBytes(rng, static_cast<size_t>(rng() % 200), round % 2 == 0);
    ASSERT_EQ(utf8ToUtf16(bytes), referenceUtf8(bytes)) << "round " << round;
  }
}

// Random bytes seldom form valid three- and four-byte sequences, so this text is built from them.
// Runs of 0 to 16 ASCII characters before each nine-byte group keep moving the place where the
// sequences start.
TEST(Utf8DecodeTest, ValidMultiByteTextAcrossBlockBoundaries) {
  std::string bytes;
  std::u16string text;
  for (int i = 0; i < 100; ++i) {
    bytes += std::string(static_cast<size_t>(i % 17), 'x') + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    text += std::u16string(static_cast<size_t>(i % 17), u'x') + u"\u00E9\u20AC\U0001F600";
  }
  EXPECT_EQ(utf8ToUtf16(bytes), text);
  EXPECT_EQ(utf16ToUtf8(text), bytes);
}

// CodePageTest is already a testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CodePageRoundTrip : public CodePageTest, public ::testing::WithParamInterface<const char*> {};

// Decoding must lose nothing in any page of the list, also for bytes that mean nothing there.
// Comparing the bytes after the way back shows that without knowing each page's table.
TEST_P(CodePageRoundTrip, EveryByteStringComesBackByteForByte) {
  ASSERT_TRUE(setSystemCodePage(GetParam()));
  std::mt19937 rng(42);
  for (int round = 0; round < 200; ++round) {
    const std::string bytes = randomBytes(rng, static_cast<size_t>(rng() % 300), round % 3 == 0);
    const std::u16string text = decodeCodePage(bytes);
    ASSERT_EQ(encodeCodePage(text), bytes) << GetParam() << " round " << round;
  }
  // Every single byte, and every pair of bytes from the upper half.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    ASSERT_EQ(encodeCodePage(decodeCodePage(one)), one) << b;
    const std::u16string decoded = decodeCodePage(one);
    // One byte must give exactly one unit, a character or an escape, even where it cannot stand
    // alone, such as half a UTF-16LE unit.
    ASSERT_EQ(decoded.size(), 1u) << b;
  }
  // The first byte runs through the upper half and the second through every third value from 0 to
  // 255, which makes 128 * 86 = 11008 pairs.
  for (int a = 0x80; a < 256; ++a)
    for (int b = 0; b < 256; b += 3) {
      // Braces are needed: with parentheses the two chars would be taken as a repeat count and a
      // fill character.
      const std::string two{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(encodeCodePage(decodeCodePage(two)), two) << a << " " << b;
    }
}

// The first part consists of 71-byte pieces that each end in a line feed, 4226 of them or 300046
// bytes. In the 200000 random bytes after it, a line feed comes only by chance, about once in 256
// bytes.
TEST_P(CodePageRoundTrip, LargeInputCrossesSegments) {
  ASSERT_TRUE(setSystemCodePage(GetParam()));
  std::mt19937 rng(3);
  std::string bytes;
  while (bytes.size() < 300000) bytes += randomBytes(rng, 70, true) + "\n";
  bytes += randomBytes(rng, 200000, false);  // a long stretch without a line feed
  EXPECT_EQ(encodeCodePage(decodeCodePage(bytes)), bytes);
}

// The list mixes single-byte, multi-byte and escape-switched pages with UTF-16LE and an EBCDIC
// page, so that lossless decoding is not proved for ASCII-like pages alone.
INSTANTIATE_TEST_SUITE_P(Pages, CodePageRoundTrip,
                         ::testing::Values("UTF-8", "windows-1252", "ISO-8859-1", "US-ASCII",
                                           "Shift_JIS", "GB18030", "EUC-JP", "Big5", "KOI8-R",
                                           "ISO-2022-JP", "UTF-16LE", "IBM037"),
                         [](const auto& info) {
                           // gtest names may not contain '-', so windows-1252 becomes
                           // windows_1252. Two pages whose names differ only in such characters
                           // would collide.
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(CodePageTest, Windows1252DecodesItsCharacters) {
  ASSERT_TRUE(setSystemCodePage("windows-1252"));
  EXPECT_FALSE(systemCodePageIsUtf8());
  EXPECT_EQ(decodeCodePage("\x80 caf\xE9"), u"\u20AC caf\u00E9");
  EXPECT_EQ(encodeCodePage(u"\u20AC caf\u00E9"), "\x80 caf\xE9");
  // A character the code page cannot hold is substituted; an escape is its byte.
  EXPECT_EQ(encodeCodePage(u"\xDC81"), "\x81");
  // The page has no such character. Only the length is checked, which leaves open which byte
  // stands in for it.
  EXPECT_EQ(encodeCodePage(u"\u4E2D").size(), 1u);
}

// The second trail byte, 7B, is '{' when read alone. The test therefore also shows that a trail
// byte is taken with its lead and not as ASCII.
TEST_F(CodePageTest, ShiftJisDecodesDoubleByteCharacters) {
  ASSERT_TRUE(setSystemCodePage("Shift_JIS"));
  EXPECT_EQ(decodeCodePage("\x93\xFA\x96\x7B"), u"\u65E5\u672C");
  // A lead byte without its trail byte keeps its byte.
  EXPECT_EQ(decodeCodePage("a\x93"), u"a\xDC93");
  EXPECT_EQ(encodeCodePage(u"a\xDC93"), "a\x93");
}

TEST_F(CodePageTest, SelectionByName) {
  EXPECT_TRUE(setSystemCodePage("UTF-8"));
  EXPECT_TRUE(systemCodePageIsUtf8());
  EXPECT_EQ(systemCodePage(), "UTF-8");
  // Only a difference is required after a change of page, not a certain step, so callers can
  // compare generations but should not count with them.
  const uint32_t before = systemCodePageGeneration();
  EXPECT_TRUE(setSystemCodePage("ISO-8859-1"));
  EXPECT_EQ(systemCodePage(), "ISO-8859-1");
  EXPECT_NE(systemCodePageGeneration(), before);
  EXPECT_FALSE(setSystemCodePage("no-such-code-page"));
}

// The character set is the part of the locale between '.' and '@'. A locale without one, such as
// C, gives UTF-8. The checks are EXPECTs so that the end of the test, where LC_ALL is put back, is
// reached after a failure too.
TEST_F(CodePageTest, LocaleCharacterSetIsTheDefault) {
  const char* saved = std::getenv("LC_ALL");
  // Copied at once, because setenv may invalidate the pointer that getenv returned. Afterwards
  // saved is only tested for null, which tells an unset variable from an empty one.
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "de_DE.ISO-8859-1@euro", 1);
  EXPECT_TRUE(setSystemCodePage(""));
  EXPECT_EQ(systemCodePage(), "ISO-8859-1");
  setenv("LC_ALL", "C", 1);
  EXPECT_TRUE(setSystemCodePage(""));
  EXPECT_TRUE(systemCodePageIsUtf8());
  setenv("LC_ALL", "xx_XX.no-such-set", 1);
  EXPECT_FALSE(setSystemCodePage("bogus"));
  EXPECT_TRUE(systemCodePageIsUtf8());
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::u16string text;
};

class DecodeLinesTest : public CodePageTest, public ::testing::WithParamInterface<LinesCase> {};

// The cases hold only bytes below 0x80, outside the ranges where these pages differ for them, so
// one expected text serves the UTF-8 decoder and both code pages.
TEST_P(DecodeLinesTest, JoinsWithCrLf) {
  const LinesCase& c = GetParam();
  EXPECT_EQ(decodeUtf8Lines(c.bytes), c.text);
  EXPECT_EQ(decodeCodePageLines(c.bytes), c.text);
  for (const char* page : {"windows-1252", "Shift_JIS"}) {
    ASSERT_TRUE(setSystemCodePage(page));
    EXPECT_EQ(decodeCodePageLines(c.bytes), c.text) << page;
  }
}

// CrCrLf has two breaks, since the first CR stands alone and the second pairs with the LF.
// OnlyBreaks gets nothing added at its end because the input already ends in a break. The Nul case
// expects 5 units: a, NUL, b and the added CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeLinesTest,
    ::testing::Values(LinesCase{"Empty", "", u""}, LinesCase{"NoBreak", "abc", u"abc\r\n"},
                      LinesCase{"Lf", "a\nb\n", u"a\r\nb\r\n"},
                      LinesCase{"Cr", "a\rb", u"a\r\nb\r\n"},
                      LinesCase{"CrLf", "a\r\nb\r\n", u"a\r\nb\r\n"},
                      LinesCase{"LfCrIsTwoBreaks", "a\n\rb", u"a\r\n\r\nb\r\n"},
                      LinesCase{"CrCrLf", "a\r\r\nb", u"a\r\n\r\nb\r\n"},
                      LinesCase{"OnlyBreaks", "\n\n\r", u"\r\n\r\n\r\n"},
                      LinesCase{"Nul", std::string("a\0b", 3), std::u16string(u"a\0b\r\n", 5)},
                      LinesCase{"LongLineThenLf",
                                std::string(40, 'x') + "\n" + std::string(40, 'y'),
                                std::u16string(40, u'x') + u"\r\n" + std::u16string(40, u'y') + u"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeLinesRandom, AgreesWithDecodeThenJoin) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> pick(0, 15);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = randomBytes(rng, static_cast<size_t>(rng() % 150), round % 2 == 0);
    // About one byte in 16 is overwritten with CR or LF, half and half. Breaks, and CR LF pairs
    // among them, would be rare in purely random bytes.
    for (char& c : bytes)
      if (pick(rng) == 0) c = pick(rng) < 8 ? '\r' : '\n';
    ASSERT_EQ(decodeUtf8Lines(bytes), referenceJoin(referenceUtf8(bytes))) << "round " << round;
  }
}

TEST_F(CodePageTest, TextConversionsOfTheBuild) {
  const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC";
  // An undecodable file-name byte survives the trip in both builds.
  EXPECT_EQ(toUtf8(fromUtf8("bad\xFFname")), "bad\xFFname");
  // This is no template, so both branches are compiled in both builds and only one is run. The
  // text has 9 bytes in UTF-8 but 6 characters: 6 UTF-16 units in the wide build, and 6 bytes in
  // windows-1252, which has both é and € as single bytes.
  if constexpr (kWideBuild) {
    EXPECT_EQ(toUtf8(fromUtf8(utf8)), utf8);
    EXPECT_EQ(fromUtf8(utf8).size(), 6u);
  } else {
    EXPECT_EQ(toUtf8(fromUtf8(utf8)), utf8);
    ASSERT_TRUE(setSystemCodePage("windows-1252"));
    EXPECT_EQ(toUtf8(fromUtf8(utf8)), utf8);
    EXPECT_EQ(fromUtf8(utf8).size(), 6u);
  }
}

struct ValidUtf8Case {
  const char* name;
  std::string bytes;
  bool valid;
};

class ValidUtf8Test : public ::testing::TestWithParam<ValidUtf8Case> {};

TEST_P(ValidUtf8Test, AcceptsOnlyWellFormedUtf8) {
  EXPECT_EQ(isValidUtf8(GetParam().bytes), GetParam().valid);
}

// Keeps NULs inside the literal and drops the terminator. It works only for string literals,
// because for a pointer sizeof would give the size of the pointer.
#define VBYTES(lit) std::string(lit, sizeof(lit) - 1)

// The cases sit on both sides of the limits: F4 8F BF BF is U+10FFFF, the last code point, and F4
// 90 80 80 is the first value beyond it. The ASCII runs of 17 and 18 bytes put the deciding byte
// well into the text and off a multiple of eight.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidUtf8Test,
    ::testing::Values(ValidUtf8Case{"Empty", VBYTES(""), true},
                      ValidUtf8Case{"Ascii", VBYTES("plain ascii text, longer than eight"), true},
                      ValidUtf8Case{"Nul", VBYTES("a\0b"), true},
                      ValidUtf8Case{"TwoByte", VBYTES("caf\xC3\xA9"), true},
                      ValidUtf8Case{"ThreeByte", VBYTES("\xE2\x82\xAC"), true},
                      ValidUtf8Case{"FourByte", VBYTES("\xF0\x9F\x98\x80"), true},
                      ValidUtf8Case{"LastCodePoint", VBYTES("\xF4\x8F\xBF\xBF"), true},
                      ValidUtf8Case{"AfterAsciiRun", VBYTES("12345678901234567\xC3\xA9"), true},
                      ValidUtf8Case{"Latin1", VBYTES("caf\xE9"), false},
                      ValidUtf8Case{"StrayContinuation", VBYTES("a\x80"), false},
                      ValidUtf8Case{"OverlongTwo", VBYTES("\xC0\xAF"), false},
                      ValidUtf8Case{"OverlongThree", VBYTES("\xE0\x80\xAF"), false},
                      ValidUtf8Case{"OverlongFour", VBYTES("\xF0\x80\x80\xAF"), false},
                      ValidUtf8Case{"Surrogate", VBYTES("\xED\xA0\x80"), false},
                      ValidUtf8Case{"AboveMax", VBYTES("\xF4\x90\x80\x80"), false},
                      ValidUtf8Case{"F5", VBYTES("\xF5\x80\x80\x80"), false},
                      ValidUtf8Case{"CutAtEnd", VBYTES("ab\xE2\x82"), false},
                      ValidUtf8Case{"BadThirdByte", VBYTES("\xE2\x82\x41"), false},
                      ValidUtf8Case{"InvalidAfterAsciiRun", VBYTES("123456789012345678\xFF"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidUtf8Test, AgreesWithIcuOnRandomInput) {
  // Lossless decoding gives escapes exactly for the bytes that are not UTF-8.
  uint32_t seed = 12345;
  // A small generator on wrapping 32-bit arithmetic, the same on every platform. Its lowest bits
  // repeat after short periods, which is why the byte values below are taken from bits 8 and up.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int n = static_cast<int>(next() % 12);
    for (int i = 0; i < n; ++i) {
      const uint32_t r = next() >> 8;
      // One byte in four is 'a'; the rest lie between 0x80 and 0xF7, since 0x78 values are added
      // to 0x80. Leads and continuation bytes meet often this way, although the strings have at
      // most 11 bytes.
      bytes.push_back(static_cast<char>(r % 4 == 0 ? 'a' : 0x80 + (r >> 4) % 0x78));
    }
    bool escaped = false;
    for (char16_t u : utf8ToUtf16(bytes)) escaped = escaped || isByteEscape(u);
    EXPECT_EQ(isValidUtf8(bytes), !escaped) << ::testing::PrintToString(bytes);
  }
}

// Asking about a name must leave the selection alone: the page chosen first is still in force
// after all the questions.
TEST_F(CodePageTest, KnownNamesWithoutSelecting) {
  ASSERT_TRUE(setSystemCodePage("UTF-8"));
  EXPECT_TRUE(isKnownCodePage("windows-1252"));
  EXPECT_TRUE(isKnownCodePage("ISO-8859-1"));
  EXPECT_FALSE(isKnownCodePage("no-such-code-page"));
  EXPECT_FALSE(isKnownCodePage(""));
  EXPECT_TRUE(systemCodePageIsUtf8());
}

// With a code page other than UTF-8, the bytes count as UTF-8 only if they are valid and at least
// one is above 0x7F. With UTF-8 selected the answer is yes even for malformed bytes.
TEST_F(CodePageTest, WideReadingOfUnmarkedBytes) {
  ASSERT_TRUE(setSystemCodePage("windows-1252"));
  EXPECT_TRUE(readsAsUtf8("caf\xC3\xA9"));
  EXPECT_FALSE(readsAsUtf8("caf\xE9"));
  EXPECT_FALSE(readsAsUtf8("plain ascii"));  // the code page's, as every 7-bit page needs
  EXPECT_FALSE(readsAsUtf8(""));
  ASSERT_TRUE(setSystemCodePage("UTF-8"));
  EXPECT_TRUE(readsAsUtf8("caf\xE9"));  // UTF-8 with its escapes
}

namespace {

// Bytes all below 80 without a mark: the wide text is the code page's own reading of
// them, whether it is taken the quick way (as UTF-8 decodes them) or through the code
// page; the quick way only where the two agree. A replacement's encoding stays the code
// page's (readsAsUtf8).
struct AsciiReadingCase {
  const char* page;
  // What decodesAsUtf8 must answer for bytes that are all below 0x80 while this page is selected.
  bool quick;
};

class AsciiReadingTest : public CodePageTest,
                         public ::testing::WithParamInterface<AsciiReadingCase> {};

// The two questions differ on purpose: decodesAsUtf8 may say yes for plain ASCII, while
// readsAsUtf8 must still say no. Whichever way decodeFileText takes, its text must equal that of
// decodeCodePageLines.
TEST_P(AsciiReadingTest, AsciiBytesReadAsTheCodePageReadsThem) {
  const AsciiReadingCase& c = GetParam();
  ASSERT_TRUE(setSystemCodePage(c.page));
  std::string ascii;
  // Covers 1 to 0x7F, control characters included, because a page that differs from ASCII in a
  // single position must not take the quick way.
  for (int b = 1; b < 0x80; ++b) ascii += static_cast<char>(b);
  for (const std::string& bytes :
       {ascii, std::string("plain ascii\nline\r\nlast"), std::string(300, 'a') + "\r"}) {
    EXPECT_EQ(decodesAsUtf8(bytes), c.quick) << c.page;
    EXPECT_FALSE(readsAsUtf8(bytes)) << c.page;
    EXPECT_EQ(textload::decodeFileText(bytes), decodeCodePageLines(bytes)) << c.page;
  }
  // A byte from 80 up decides as before: valid UTF-8 reads as UTF-8, else the code page.
  EXPECT_TRUE(decodesAsUtf8("caf\xC3\xA9"));
  EXPECT_FALSE(decodesAsUtf8("caf\xE9"));
}

// IBM037 is EBCDIC, where 0x41 is not 'A'. ISO-2022-JP switches character sets with ESC sequences
// made of bytes below 0x80, so such bytes need not be ASCII text there.
INSTANTIATE_TEST_SUITE_P(Pages, AsciiReadingTest,
                         ::testing::Values(AsciiReadingCase{"windows-1252", true},
                                           AsciiReadingCase{"ISO-8859-1", true},
                                           AsciiReadingCase{"US-ASCII", true},
                                           AsciiReadingCase{"IBM037", false},
                                           AsciiReadingCase{"Shift_JIS", false},
                                           AsciiReadingCase{"ISO-2022-JP", false}),
                         [](const auto& info) {
                           std::string n = info.param.page;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
