#include "engine/FileMatchList.h"

#include <algorithm>

namespace quillon {

namespace {

// Each match begins with one number: the zig-zagged step of its position from the match
// before, shifted left by three, with bit 1 set when a rule number follows and bit 0 set
// when a length follows (else both are the previous match's). Bit 2 marks a step too
// wide for the head: the head's own step is 0 and the step follows whole. Numbers are 7
// bits a byte, lowest first, the high bit set on every byte but the last.
constexpr uint64_t kLengthFollows = 1;
constexpr uint64_t kRuleFollows = 2;
constexpr uint64_t kWideStep = 4;
constexpr int kFlagBits = 3;

// The most bytes one match takes: a head, a wide step, a rule number and a length.
constexpr size_t kMostBytesPerMatch = 10 + 10 + 10 + 10;
// The room packing keeps on each thread for the next list.
constexpr size_t kScratchKept = size_t(1) << 20;

char* putVarint(char* out, uint64_t v) {
  while (v >= 0x80) {
    *out++ = char(v | 0x80);
    v >>= 7;
  }
  *out++ = char(v);
  return out;
}

uint64_t zigzag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
int64_t unzigzag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

}  // namespace

FileMatchList::FileMatchList(const std::vector<MatchEntry>& matches) {
  if (matches.empty()) return;
  // Packed into room kept on the thread, then copied once into a list of its exact size.
  thread_local std::vector<char> scratch;
  const size_t most = std::min(matches.size(), size_t(4096)) * kMostBytesPerMatch;
  if (scratch.size() < most) scratch.resize(most);
  size_t used = 0;
  MatchEntry last;
  for (const MatchEntry& m : matches) {
    if (scratch.size() - used < kMostBytesPerMatch) scratch.resize(scratch.size() * 2);
    char* out = scratch.data() + used;
    // The step is taken in unsigned arithmetic, so no position gives an overflow.
    const uint64_t step = zigzag(int64_t(uint64_t(m.position) - uint64_t(last.position)));
    const bool wide = step >> (64 - kFlagBits) != 0;
    const bool rule = m.ruleIndex != last.ruleIndex;
    const bool length = m.length != last.length;
    out = putVarint(out, (wide ? 0 : step << kFlagBits) | (wide ? kWideStep : 0) |
                             (rule ? kRuleFollows : 0) | (length ? kLengthFollows : 0));
    if (wide) out = putVarint(out, step);
    if (rule) out = putVarint(out, zigzag(m.ruleIndex));
    if (length) out = putVarint(out, zigzag(m.length));
    used = size_t(out - scratch.data());
    last = m;
  }
  auto packed = std::make_shared<Packed>();
  packed->count = matches.size();
  packed->bytes.assign(scratch.data(), used);
  packed_ = std::move(packed);
  if (scratch.size() > kScratchKept) std::vector<char>().swap(scratch);
}

uint64_t FileMatchList::Reader::varint() {
  uint64_t v = 0;
  for (int shift = 0; at_ < end_ && shift < 64; shift += 7) {
    const auto b = static_cast<unsigned char>(*at_++);
    v |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  return v;
}

bool FileMatchList::Reader::next(MatchEntry& m) {
  if (at_ >= end_) return false;
  const uint64_t head = varint();
  const uint64_t step = head & kWideStep ? varint() : head >> kFlagBits;
  if (head & kRuleFollows) m.ruleIndex = int(unzigzag(varint()));
  if (head & kLengthFollows) m.length = unzigzag(varint());
  m.position = int64_t(uint64_t(m.position) + uint64_t(unzigzag(step)));
  return true;
}

std::vector<MatchEntry> FileMatchList::entries() const {
  std::vector<MatchEntry> out;
  out.reserve(size());
  forEach([&](const MatchEntry& m) { out.push_back(m); });
  return out;
}

}  // namespace quillon
