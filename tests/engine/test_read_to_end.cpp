// Reading an open file to its end when the size its descriptor reported is not the size
// it has by the time it is read (it grew, shrank, or is a /proc file that reports 0).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/FileIo.h"

using namespace quillon::fileio;
using quillon::ReusableBuffer;

namespace {

class ReadToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quillon-readtoend-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string file(const std::string& bytes) {
    const std::string p = dir + "/f.bin";
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return p;
  }
  std::string dir;
};

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 251) % 26);
  return s;
}

std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct SizeCase {
  const char* name;
  size_t size;      // the file's real size
  long long shift;  // what the descriptor is taken to have said, against the real size
  bool saysZero;    // it said 0, as a /proc file does
};

class ReadToEndSizes : public ReadToEndTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ReadToEndSizes, GivesEveryByteOfTheFileAsItIsNow) {
  const SizeCase& c = GetParam();
  const std::string bytes = pattern(c.size);
  InputFile in(file(bytes));
  ASSERT_EQ(in.result(), OpenResult::Ok);
  ASSERT_EQ(in.size(), static_cast<long long>(c.size));
  const long long told = c.saysZero ? 0 : std::max(0ll, static_cast<long long>(c.size) + c.shift);
  ReusableBuffer<char> room;
  size_t got = 99;
  ASSERT_EQ(readToEnd(in, static_cast<size_t>(told), room, &got), ReadEnd::Ok);
  ASSERT_EQ(got, c.size);
  EXPECT_EQ(std::string(room.data(), got), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadToEndSizes,
    ::testing::Values(SizeCase{"EmptyAsSaid", 0, 0, false}, SizeCase{"OneByteAsSaid", 1, 0, false},
                      SizeCase{"AsSaid", 10000, 0, false},
                      SizeCase{"GrewByOne", 10000, -1, false},     // room fills: read on
                      SizeCase{"GrewALot", 300000, -250000, false},
                      SizeCase{"ShrankByOne", 10000, +1, false},   // fewer bytes than said
                      SizeCase{"ShrankALot", 10000, +90000, false},
                      SizeCase{"SaidZero", 10000, 0, true}, SizeCase{"SaidZeroEmpty", 0, 0, true},
                      SizeCase{"SaidZeroLarge", 1u << 20, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Room kept from a longer file earlier is reused as it stands: only what this file gave
// counts, none of the earlier file's bytes beyond it.
TEST_F(ReadToEndTest, RoomFromALongerFileLeavesNothingBehind) {
  ReusableBuffer<char> room;
  room.reserve(5000);
  std::fill(room.data(), room.data() + room.capacity(), 'Z');
  InputFile in(file("short"));
  size_t got = 0;
  ASSERT_EQ(readToEnd(in, 5, room, &got), ReadEnd::Ok);
  EXPECT_EQ(std::string(room.data(), got), "short");
  EXPECT_EQ(room.capacity(), 5000u);  // enough already: not made again
}

TEST_F(ReadToEndTest, AskedBetweenReadsAndStopsWhenTold) {
  const std::string bytes = pattern(200000);
  InputFile in(file(bytes));
  ReusableBuffer<char> room;
  size_t got = 0;
  int asked = 0;
  // Told 0 bytes, it needs more reads than one; the first question stops it.
  EXPECT_EQ(readToEnd(in, 0, room, &got, [&] { return ++asked > 1; }), ReadEnd::Halted);
  EXPECT_EQ(asked, 1);
  EXPECT_LT(got, bytes.size());
  EXPECT_EQ(std::string(room.data(), got), bytes.substr(0, got));
  // A file of the size it was said to have is read in one go: nothing to ask.
  InputFile again(file(bytes));
  asked = 0;
  EXPECT_EQ(readToEnd(again, bytes.size(), room, &got, [&] { return ++asked > 1; }), ReadEnd::Ok);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(got, bytes.size());
}

TEST_F(ReadToEndTest, ProcFilesThatReportNoSizeAreReadWhole) {
  for (const char* path : {"/proc/version", "/proc/self/mountinfo"}) {
    if (::access(path, R_OK) != 0) continue;
    InputFile in(path);
    ASSERT_EQ(in.result(), OpenResult::Ok) << path;
    ReusableBuffer<char> room;
    size_t got = 0;
    ASSERT_EQ(readToEnd(in, static_cast<size_t>(in.size()), room, &got), ReadEnd::Ok) << path;
    const std::string expected = readBytes(path);
    EXPECT_FALSE(expected.empty()) << path;
    EXPECT_EQ(std::string(room.data(), got), expected) << path;
  }
}

TEST_F(ReadToEndTest, AFileThatIsNotOpenGivesFailed) {
  InputFile in(dir + "/missing");
  ReusableBuffer<char> room;
  size_t got = 7;
  EXPECT_EQ(readToEnd(in, 10, room, &got), ReadEnd::Failed);
  EXPECT_EQ(got, 0u);
}

}  // namespace
