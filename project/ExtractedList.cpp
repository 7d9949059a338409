#include "project/ExtractedList.h"

#include <algorithm>
#include <cstring>

#include "engine/CaseFold.h"

namespace quillon {

namespace {

// Lines are folded in pieces of this many units (more where a piece would end inside a
// character; upperCaseCopy keeps characters whole only within one call).
constexpr size_t kPiece = 4096;
// Units of text per block of lines, slots of a new index, and lines a slot can number.
constexpr size_t kBlockUnits = size_t(1) << 18;
constexpr size_t kFirstSlots = 64;
constexpr size_t kMaxLines = 0xFFFFFFF0u;

// Calls use(piece) with the upper case of line, piece by piece.
template <typename Use>
void forEachFoldedPiece(TStringView line, Use&& use) {
  TChar buf[kPiece + 4];
  size_t at = 0;
  while (at < line.size()) {
    size_t len = std::min(kPiece, line.size() - at);
    // Extend a piece that would end inside a character (a surrogate pair, a UTF-8
    // sequence) so that it folds as a whole.
    while (at + len < line.size() && len < kPiece + 4) {
      const auto next = static_cast<std::make_unsigned_t<TChar>>(line[at + len]);
      const bool inside = kWideBuild ? (next & 0xFC00) == 0xDC00 : (next & 0xC0) == 0x80;
      if (!inside) break;
      ++len;
    }
    upperCaseCopy(line.data() + at, buf, len);
    use(TStringView(buf, len));
    at += len;
  }
}

uint64_t foldedHash(TStringView line) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the folded units
  forEachFoldedPiece(line, [&](TStringView piece) {
    for (TChar c : piece) {
      h ^= static_cast<uint64_t>(static_cast<std::make_unsigned_t<TChar>>(c));
      h *= 1099511628211ull;
    }
  });
  return h ^ line.size();
}

bool sameFolded(TStringView a, TStringView b) {
  if (a.size() != b.size()) return false;
  TString folded;
  folded.reserve(std::min(a.size(), kPiece + 4));
  size_t at = 0;
  bool same = true;
  forEachFoldedPiece(a, [&](TStringView piece) {
    if (!same) return;
    folded.resize(piece.size());
    upperCaseCopy(b.data() + at, folded.data(), piece.size());
    same = std::equal(piece.begin(), piece.end(), folded.begin());
    at += piece.size();
  });
  return same;
}

}  // namespace

bool ExtractedList::addLine(TStringView line) {
  if (line.empty()) return false;
  return addKeyedLine(line, foldedHash(line));
}

void ExtractedList::grow() {
  const size_t capacity = slots_.empty() ? kFirstSlots : slots_.size() * 2;
  std::vector<Slot> bigger(capacity);
  const size_t mask = capacity - 1;
  // Each line's key is made again from its text: the slots keep only half of it.
  for (size_t i = 0; i < spans_.size(); ++i) {
    const uint64_t key = foldedHash(line(i));
    size_t at = size_t(key) & mask;
    while (bigger[at].linePlusOne) at = (at + 1) & mask;
    bigger[at] = Slot{uint32_t(key >> 32), uint32_t(i + 1)};
  }
  slots_ = std::move(bigger);
}

void ExtractedList::store(TStringView line) {
  // A line longer than a block has a block of its own.
  if (blocks_.empty() || blocks_.back().size() + line.size() > blocks_.back().capacity()) {
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kBlockUnits, line.size()));
  }
  TString& block = blocks_.back();
  spans_.push_back(Span{uint32_t(blocks_.size() - 1), uint32_t(block.size()), line.size()});
  block.append(line);
}

bool ExtractedList::addKeyedLine(TStringView line, uint64_t key) {
  // Line numbers must fit a slot; a list that long takes no more lines.
  if (spans_.size() >= kMaxLines) return false;
  if ((spans_.size() + 1) * 2 > slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  const uint32_t tag = uint32_t(key >> 32);
  size_t at = size_t(key) & mask;
  while (const uint32_t n = slots_[at].linePlusOne) {
    if (slots_[at].tag == tag && sameFolded(line, this->line(n - 1))) return false;
    at = (at + 1) & mask;
  }
  slots_[at] = Slot{tag, uint32_t(spans_.size() + 1)};
  store(line);
  return true;
}

int ExtractedList::addText(TStringView text) { return addKeyed(text, keyedLines(text)); }

ExtractedList::KeyedLines ExtractedList::keyedLines(TStringView text) {
  KeyedLines out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(TChar('\n'), pos);
    if (end == TStringView::npos) end = text.size();
    TStringView line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == TChar('\r')) line.remove_suffix(1);
    if (!line.empty()) {
      out.spans.emplace_back(pos, line.size());
      out.keys.push_back(foldedHash(line));
    }
    pos = end + 1;
  }
  return out;
}

int ExtractedList::addKeyed(TStringView text, const KeyedLines& keyed) {
  int added = 0;
  for (size_t i = 0; i < keyed.spans.size(); ++i) {
    const auto [at, len] = keyed.spans[i];
    added += addKeyedLine(text.substr(at, len), keyed.keys[i]) ? 1 : 0;
  }
  return added;
}

std::vector<TString> ExtractedList::lines() const {
  std::vector<TString> out;
  out.reserve(size());
  for (TStringView l : *this) out.emplace_back(l);
  return out;
}

void ExtractedList::clear() {
  blocks_.clear();
  spans_.clear();
  slots_.clear();
}

TString ExtractedList::joined() const {
  TString out;
  size_t n = 0;
  for (const Span& s : spans_) n += s.length + 2;
  out.reserve(n);
  for (TStringView l : *this) {
    out += l;
    out += T("\r\n");
  }
  return out;
}

}  // namespace quillon
