// The vector UTF-8 decoders of every level against the unit-by-unit loop: random texts of
// every length up to a few vectors (breaks, high bytes, ill-formed sequences), cut into
// random blocks with the line state carried over. Input and output live in buffers of
// exactly the documented size, so a read or write past them shows under AddressSanitizer.
#include "engine/CpuFeatures.h"
#include "tests/support/SimdLevelTest.h"
#include "engine/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace quillon;
using namespace quillon::codec;

namespace {

template <bool kJoin>
char16_t* referenceDecode(const unsigned char* in, size_t n, char16_t* out, LineState& st) {
  size_t i = 0;
  while (i < n) {
    if (in[i] < 0x80) {
      out = putBreakOrUnit<kJoin>(in[i], out, st);
      ++i;
    } else {
      out = decodeUtf8Sequence(in, n, i, out);
      if constexpr (kJoin) st.pendingCr = false, st.atLineStart = false;
    }
  }
  return out;
}

// Bytes of mostly ASCII with breaks, and with `highShare` in 16 a piece that is not ASCII:
// a well-formed sequence of 2, 3 or 4 bytes, or a random byte from 80 up.
std::string randomBytes(std::mt19937& rng, size_t n, unsigned breakShare, unsigned highShare) {
  static const char* const kPieces[] = {"\xC3\xA9",     "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                        "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"};
  std::string s;
  while (s.size() < n) {
    const unsigned r = rng() % 64;
    if (r < breakShare) {
      const unsigned kind = rng() % 3;
      s += kind == 0 ? "\r" : kind == 1 ? "\n" : "\r\n";
    } else if (r < breakShare + highShare) {
      if (rng() % 2)
        s += kPieces[rng() % std::size(kPieces)];
      else
        s += static_cast<char>(0x80 + rng() % 0x80);
    } else {
      s += static_cast<char>(rng() % 3 == 0 ? 'a' + rng() % 26 : 0x20 + rng() % 0x60);
    }
  }
  s.resize(n);
  return s;
}

struct Decoded {
  std::u16string units;
  LineState state;
};

// Decodes bytes cut at `cuts` (increasing offsets) with the decoder under test or the
// reference, each block from a buffer of its exact size into room of the documented size.
template <bool kJoin>
Decoded decodeInBlocks(const std::string& bytes, const std::vector<size_t>& cuts, bool reference) {
  Decoded d;
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(bytes.size());
  for (size_t to : ends) {
    const size_t n = to - from;
    std::unique_ptr<unsigned char[]> in(new unsigned char[std::max<size_t>(n, 1)]);
    std::copy(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to),
              in.get());
    const size_t room = n + (kJoin ? countLineBreaks(in.get(), n) : 0) + kSlack;
    std::unique_ptr<char16_t[]> out(new char16_t[room]);
    char16_t* end = reference ? referenceDecode<kJoin>(in.get(), n, out.get(), d.state)
                              : decodeUtf8<kJoin>(in.get(), n, out.get(), d.state);
    EXPECT_LE(static_cast<size_t>(end - out.get()), room - kSlack);
    d.units.append(out.get(), end);
    from = to;
  }
  return d;
}

using Level = test::SimdLevelCase;
class Utf8Decoders : public test::SimdLevelTest {};

template <bool kJoin>
void expectSameAsReference(const std::string& bytes, const std::vector<size_t>& cuts,
                           const std::string& what) {
  const Decoded got = decodeInBlocks<kJoin>(bytes, cuts, false);
  const Decoded want = decodeInBlocks<kJoin>(bytes, cuts, true);
  ASSERT_EQ(got.units, want.units) << what;
  if constexpr (kJoin) {
    ASSERT_EQ(got.state.pendingCr, want.state.pendingCr) << what;
    ASSERT_EQ(got.state.atLineStart, want.state.atLineStart) << what;
  }
}

TEST_P(Utf8Decoders, EveryLengthAroundTheVectorsGivesTheUnitLoopsUnits) {
  std::mt19937 rng(20261231);
  for (size_t n = 0; n <= 300; ++n) {
    for (const auto& [breaks, high] : {std::pair{0u, 0u}, std::pair{2u, 0u}, std::pair{12u, 0u},
                                       std::pair{40u, 0u}, std::pair{3u, 2u}, std::pair{8u, 20u}}) {
      const std::string bytes = randomBytes(rng, n, breaks, high);
      const std::string what = "length " + std::to_string(n) + " breaks " + std::to_string(breaks) +
                               " high " + std::to_string(high);
      expectSameAsReference<true>(bytes, {}, what);
      expectSameAsReference<false>(bytes, {}, what);
    }
  }
}

TEST_P(Utf8Decoders, RandomBlocksCarryTheLineStateAsTheUnitLoopDoes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    const size_t n = rng() % 700;
    const std::string bytes = randomBytes(rng, n, 1 + rng() % 30, rng() % 4 == 0 ? rng() % 10 : 0);
    std::vector<size_t> cuts;
    for (size_t at = 0; n > 0 && (at += 1 + rng() % 80) < n;) cuts.push_back(at);
    // A cut right after a CR, the case a block loop can get wrong.
    for (size_t i = 0; i + 1 < n; ++i)
      if (bytes[i] == '\r' && rng() % 2) cuts.push_back(i + 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    expectSameAsReference<true>(bytes, cuts, "round " + std::to_string(round));
    expectSameAsReference<false>(bytes, cuts, "round " + std::to_string(round));
  }
}

struct BreakCase {
  const char* name;
  std::string bytes;
};

// Breaks at the places where the vector blocks meet: a CR LF across two 16 or 32 byte
// blocks, lone CRs and LFs at a block's first and last byte, runs of breaks.
std::vector<BreakCase> breakCases() {
  std::vector<BreakCase> cases;
  for (size_t at : {0u, 1u, 7u, 8u, 14u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 63u}) {
    for (const char* br : {"\r\n", "\r", "\n", "\n\r", "\r\r\n", "\n\n"}) {
      std::string s(80, 'x');
      s.replace(at, std::char_traits<char>::length(br), br);
      cases.push_back({"", s});
    }
  }
  cases.push_back({"", std::string(100, '\n')});
  cases.push_back({"", std::string(100, '\r')});
  std::string crlfs;
  for (int i = 0; i < 50; ++i) crlfs += "\r\n";
  cases.push_back({"", crlfs});
  cases.push_back({"", "x" + crlfs});
  cases.push_back({"", std::string(15, 'x') + "\r\xC3\xA9" + std::string(40, 'y')});
  cases.push_back({"", std::string(15, 'x') + "\r" + std::string(40, 'y') + "\r"});
  cases.push_back({"", std::string(20, 'x') + "\n\xFF\n" + std::string(40, 'y') + "\r\n"});
  return cases;
}

TEST_P(Utf8Decoders, BreaksWhereBlocksMeetAreJoinedOnce) {
  for (const BreakCase& c : breakCases()) {
    std::string shown;
    for (unsigned char b : c.bytes)
      shown += b == '\r' ? 'R' : b == '\n' ? 'N' : b < 0x80 ? char(b) : '#';
    expectSameAsReference<true>(c.bytes, {}, shown);
    // Cut right after every byte in turn: the CR of a CR LF ends one call, its LF starts the next.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut)
      expectSameAsReference<true>(c.bytes, {cut}, shown + " cut " + std::to_string(cut));
  }
}

// The blocks of 32 a long text is widened in: a break or a run of them, with text of
// every other kind around it, at every place of a block and of the block after it, in
// one call and cut right there. The runs read the byte before and after a block, stop
// inside a CR LF, and take blocks without CR another way than blocks with one.
struct PlacedCase {
  const char* name;
  std::string piece;
};

std::vector<PlacedCase> placedCases() {
  std::string crLfRun, lfRun, crRun;
  for (int k = 0; k < 20; ++k) crLfRun += "\r\n", lfRun += "\n", crRun += "\r";
  return {
      {"crlf", "\r\n"},
      {"cr", "\r"},
      {"lf", "\n"},
      {"lfcr", "\n\r"},
      {"crcrlf", "\r\r\n"},
      {"lflf", "\n\n"},
      {"run of CR LF", crLfRun},
      {"block of LF", lfRun + lfRun},
      {"block of CR", crRun + crRun},
      {"two breaks", "ab\ncd\n"},
      {"four breaks", "a\nb\nc\nd\n"},
      {"five breaks", "a\nb\nc\nd\ne\n"},
      {"high after LF", "\n\xC3\xA9"},
      {"high after CR LF", "\r\n\xE2\x82\xAC"},
      {"high after CR", "\r\xF0\x9F\x98\x80"},
      {"bad byte after LF", "\n\xFF\n"},
      {"high before CR LF", "\xC3\xA9\r\n"},
  };
}

TEST_P(Utf8Decoders, BreaksAtEveryPlaceOfTheBlocksOf32) {
  for (const PlacedCase& c : placedCases()) {
    for (const char* around : {"", "\n", "\r\n"}) {
      // Lines of 50 around the piece, ended as `around` says (none: one long line).
      std::string filler;
      while (filler.size() < 200) filler += std::string(50, 'x') + around;
      for (size_t at = 0; at < 100; ++at) {
        std::string s = filler.substr(0, 200);
        s.replace(at, c.piece.size(), c.piece);
        const std::string what = std::string(c.name) + " at " + std::to_string(at) + " in " +
                                 (*around ? (around[0] == '\r' ? "CR LF lines" : "LF lines") : "a long line");
        expectSameAsReference<true>(s, {}, what);
        expectSameAsReference<true>(s, {at}, what + ", cut there");
        expectSameAsReference<true>(s, {at + 1}, what + ", cut after its first byte");
      }
    }
  }
}

// Lines of random lengths whose breaks keep one kind for a stretch, as files have them:
// LF text, CR LF text, CR text, each now and then with bytes from 80 up after a break.
std::string stretchesOfLines(std::mt19937& rng, size_t n) {
  static const char* const kBreaks[] = {"\n", "\r\n", "\r"};
  std::string s;
  while (s.size() < n) {
    const char* br = kBreaks[rng() % 3];
    const size_t longest = 1 + rng() % 90;
    for (int line = 0, lines = 1 + static_cast<int>(rng() % 12); line < lines; ++line) {
      s += std::string(rng() % (longest + 1), static_cast<char>('a' + rng() % 26));
      s += br;
      if (rng() % 8 == 0) s += rng() % 2 ? "\xC3\xA9" : "\xE2\x82\xAC";
    }
  }
  s.resize(n);
  return s;
}

TEST_P(Utf8Decoders, StretchesOfOneKindOfBreakGiveTheUnitLoopsUnits) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const size_t n = rng() % 2000;
    const std::string bytes = stretchesOfLines(rng, n);
    std::vector<size_t> cuts;
    for (size_t at = 0; n > 0 && (at += 1 + rng() % 400) < n;) cuts.push_back(at);
    expectSameAsReference<true>(bytes, {}, "round " + std::to_string(round));
    expectSameAsReference<true>(bytes, cuts, "round " + std::to_string(round) + " in blocks");
  }
}

// Words of a script beyond ASCII (two and three byte sequences, now and then one cut
// short or a stray byte) with one space or break between them, and now and then a run of
// ASCII: the loops go unit by unit through the words and back to the vectors after them.
std::string wordsBeyondAscii(std::mt19937& rng, size_t n) {
  static const char* const kLetters[] = {"\xD0\x9F", "\xD1\x80", "\xCE\xB1", "\xE4\xB8\xAD",
                                         "\xE2\x82\xAC", "\xC3", "\x80", "\xE4\xB8"};
  static const char* const kBetween[] = {" ", "\n", "\r\n", "\r", "x", "  "};
  std::string s;
  while (s.size() < n) {
    if (rng() % 6 == 0) {
      s += std::string(rng() % 80, 'a') + kBetween[rng() % 4];
      continue;
    }
    for (unsigned k = 1 + rng() % 8; k > 0; --k)
      s += kLetters[rng() % 10 < 8 ? rng() % 5 : 5 + rng() % 3];
    s += kBetween[rng() % std::size(kBetween)];
  }
  s.resize(n);
  return s;
}

TEST_P(Utf8Decoders, WordsBeyondAsciiGiveTheUnitLoopsUnits) {
  std::mt19937 rng(13);
  for (int round = 0; round < 300; ++round) {
    const size_t n = rng() % 1500;
    const std::string bytes = wordsBeyondAscii(rng, n);
    std::vector<size_t> cuts;
    for (size_t at = 0; n > 0 && (at += 1 + rng() % 200) < n;) cuts.push_back(at);
    expectSameAsReference<true>(bytes, {}, "round " + std::to_string(round));
    expectSameAsReference<true>(bytes, cuts, "round " + std::to_string(round) + " in blocks");
    expectSameAsReference<false>(bytes, cuts, "round " + std::to_string(round) + " unjoined");
  }
}

TEST_P(Utf8Decoders, AsciiWithBreaksBecomesCrLfLines) {
  std::string in;
  std::u16string want;
  for (int line = 0; line < 40; ++line) {
    const std::string text(static_cast<size_t>(line * 7 % 53), static_cast<char>('a' + line % 26));
    const char* br = line % 3 == 0 ? "\n" : line % 3 == 1 ? "\r\n" : "\r";
    in += text + br;
    want += std::u16string(text.begin(), text.end()) + u"\r\n";
  }
  LineState st;
  std::u16string out(
      in.size() + countLineBreaks(reinterpret_cast<const unsigned char*>(in.data()), in.size()) +
          kSlack,
      u'\0');
  char16_t* end = decodeUtf8<true>(reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                                   out.data(), st);
  out.resize(static_cast<size_t>(end - out.data()));
  EXPECT_EQ(out, want);
  EXPECT_TRUE(st.atLineStart);
}

// The size pass of the joining: every CR and LF, of bytes and of 16-bit units, over
// lengths around the vectors and texts long enough that the byte counters are summed.
TEST_P(Utf8Decoders, CountsEveryCrAndLfAsTheUnitLoopDoes) {
  std::mt19937 rng(3);
  for (size_t n : {0u, 1u, 15u, 31u, 32u, 33u, 127u, 128u, 129u, 300u, 1000u, 40000u, 70001u}) {
    for (unsigned share : {0u, 5u, 64u}) {
      std::unique_ptr<unsigned char[]> bytes(new unsigned char[std::max<size_t>(n, 1)]);
      std::unique_ptr<char16_t[]> units(new char16_t[std::max<size_t>(n, 1)]);
      size_t want = 0;
      for (size_t i = 0; i < n; ++i) {
        const bool brk = rng() % 64 < share;
        bytes[i] = brk ? (rng() % 2 ? '\r' : '\n') : static_cast<unsigned char>(rng() % 256);
        if (!brk && (bytes[i] == '\r' || bytes[i] == '\n')) bytes[i] = 'x';
        // Units whose low or high byte is a CR or LF are no breaks.
        units[i] = brk ? bytes[i]
                       : static_cast<char16_t>(rng() % 2 ? 0x0D00 + bytes[i]
                                                         : 0x0A0D + (rng() % 2) * 0x100);
        want += brk;
      }
      ASSERT_EQ(countLineBreaks(bytes.get(), n), want) << n;
      ASSERT_EQ(countLineBreaks(units.get(), n), want) << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, Utf8Decoders,
                         ::testing::Values(Level{"Sse2", cpu::SimdLevel::Sse2},
                                           Level{"Ssse3", cpu::SimdLevel::Ssse3},
                                           Level{"Avx2", cpu::SimdLevel::Avx2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
