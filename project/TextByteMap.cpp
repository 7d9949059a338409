#include "project/TextByteMap.h"

#include <algorithm>
#include <unordered_map>

#include "engine/ByteOrderMarks.h"
#include "engine/CodePage.h"
#include "engine/TextCodec.h"

namespace quillon {
namespace {

// Units and the byte offset each one starts at, before any line joining.
struct RawUnits {
  std::u16string units;
  std::vector<uint32_t> starts;
  void put(char16_t u, size_t start) {
    units.push_back(u);
    starts.push_back(static_cast<uint32_t>(start));
  }
};

void decodeUtf16(std::string_view body, size_t base, bool bigEndian, RawUnits& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(body.data());
  const size_t n = body.size() / 2;
  out.units.reserve(n + 1);
  out.starts.reserve(n + 1);
  for (size_t i = 0; i < n; ++i) {
    const unsigned a = p[2 * i], b = p[2 * i + 1];
    out.put(static_cast<char16_t>(bigEndian ? (a << 8) | b : a | (b << 8)), base + 2 * i);
  }
  // The loader keeps a last odd byte as its escape unit.
  if (body.size() % 2 != 0) out.put(byteEscape(p[body.size() - 1]), base + 2 * n);
}

void decodeUtf8(std::string_view body, size_t base, RawUnits& out) {
  const auto* in = reinterpret_cast<const unsigned char*>(body.data());
  const size_t n = body.size();
  out.units.reserve(n);
  out.starts.reserve(n);
  size_t i = 0;
  char16_t buf[2 + codec::kSlack];
  while (i < n) {
    const size_t start = i;
    if (in[i] < 0x80) {
      out.put(in[i], base + i);
      ++i;
      continue;
    }
    const char16_t* end = codec::decodeUtf8Sequence(in, n, i, buf);
    // Both halves of a pair start at the character's first byte.
    for (const char16_t* u = buf; u < end; ++u) out.put(*u, base + start);
  }
}

// A code page other than UTF-8: the engine decodes, and each character's bytes are found
// by encoding it alone. That is sound only when the lengths add up to the input again.
bool decodeOtherCodePage(std::string_view body, RawUnits& out) {
  out.units = decodeCodePage(body);
  out.starts.resize(out.units.size());
  std::unordered_map<char32_t, size_t> lengths;
  size_t at = 0;
  const std::u16string& u = out.units;
  for (size_t i = 0; i < u.size();) {
    const bool pair = i + 1 < u.size() && u[i] >= 0xD800 && u[i] <= 0xDBFF && u[i + 1] >= 0xDC00 &&
                      u[i + 1] <= 0xDFFF;
    const size_t count = pair ? 2 : 1;
    size_t len = 1;  // an escape unit stands for one byte
    if (pair || !isByteEscape(u[i])) {
      const char32_t key = pair ? (char32_t(u[i]) << 16) | u[i + 1] : u[i];
      auto it = lengths.find(key);
      if (it == lengths.end())
        it = lengths.emplace(key, encodeCodePage(std::u16string_view(u).substr(i, count)).size())
                 .first;
      len = it->second;
    }
    if (len == 0) return false;
    for (size_t k = 0; k < count; ++k) out.starts[i + k] = static_cast<uint32_t>(at);
    at += len;
    i += count;
  }
  return at == body.size();
}

}  // namespace

bool TextByteMap::build(std::string_view bytes, TextReading reading) {
  text_.clear();
  starts_.clear();
  if (bytes.size() > kMaxBytes) return false;
  RawUnits raw;
  bool ok = true;
  if (reading == TextReading::WideLoader && startsWithMark(bytes, kUtf16LeMark)) {
    decodeUtf16(bytes.substr(2), 2, false, raw);
  } else if (reading == TextReading::WideLoader && startsWithMark(bytes, kUtf16BeMark)) {
    decodeUtf16(bytes.substr(2), 2, true, raw);
  } else if (reading == TextReading::WideLoader && startsWithMark(bytes, kUtf8Mark)) {
    decodeUtf8(bytes.substr(3), 3, raw);
  } else if (reading == TextReading::WideLoader ? readsAsUtf8(bytes) : systemCodePageIsUtf8()) {
    decodeUtf8(bytes, 0, raw);
  } else {
    ok = decodeOtherCodePage(bytes, raw);
  }
  if (!ok) return false;
  const auto total = static_cast<uint32_t>(bytes.size());
  if (reading == TextReading::CodePageBytes) {
    text_ = std::move(raw.units);
    starts_ = std::move(raw.starts);
    starts_.push_back(total);
    return true;
  }
  // The loader's line joining: CR, LF and CR LF all become CR LF, and a last line gets
  // one. An inserted unit has no bytes of its own.
  text_.reserve(raw.units.size() + raw.units.size() / 8 + 2);
  starts_.reserve(text_.capacity() + 1);
  auto put = [this](char16_t u, uint32_t s) {
    text_.push_back(u);
    starts_.push_back(s);
  };
  const size_t n = raw.units.size();
  auto nextStart = [&](size_t i) { return i + 1 < n ? raw.starts[i + 1] : total; };
  bool atLineStart = true;
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = raw.units[i];
    if (u == u'\r') {
      put(u'\r', raw.starts[i]);
      if (i + 1 < n && raw.units[i + 1] == u'\n') {
        ++i;
        put(u'\n', raw.starts[i]);
      } else {
        put(u'\n', nextStart(i));
      }
      atLineStart = true;
    } else if (u == u'\n') {
      put(u'\r', raw.starts[i]);
      put(u'\n', raw.starts[i]);
      atLineStart = true;
    } else {
      put(u, raw.starts[i]);
      atLineStart = false;
    }
  }
  if (!atLineStart) {
    put(u'\r', total);
    put(u'\n', total);
  }
  starts_.push_back(total);
  return true;
}

std::pair<size_t, size_t> TextByteMap::unitsOfBytes(uint64_t first, uint64_t length) const {
  if (length == 0 || text_.empty()) return {0, 0};
  const uint64_t last = first + length - 1;
  // The unit holding a byte is the last one that starts at or before it.
  auto holder = [this](uint64_t b) {
    auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, b);
    return it == starts_.begin() ? size_t(0) : size_t(it - starts_.begin() - 1);
  };
  // Both halves of a pair start at the same byte: begin with the first of them.
  const size_t h = holder(first);
  const size_t a =
      size_t(std::lower_bound(starts_.begin(), starts_.begin() + h, starts_[h]) - starts_.begin());
  const size_t z = holder(last);
  return {a, z + 1 - a};
}

std::pair<uint64_t, uint64_t> TextByteMap::bytesOfUnits(uint64_t first, uint64_t length) const {
  const size_t n = text_.size();
  const size_t a = static_cast<size_t>(std::min<uint64_t>(first, n));
  const size_t z = static_cast<size_t>(std::min<uint64_t>(first + length, n));
  return {starts_[a], starts_[z] - starts_[a]};
}

}  // namespace quillon
