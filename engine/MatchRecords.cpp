/*
 * Turns a file's text and its matches into line records, and converts run texts to and from their
 * escaped form. Building and counting both drive a LineRecordWalk: building joins the pieces the
 * walk hands out, counting only asks it for a total. Escaping looks units up in a table made from
 * kEscapes, while unescaping tries the pairs of kEscapes directly, so the two directions share one
 * list.
 */
#include "engine/MatchRecords.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <utility>

#include "engine/LineRecordWalk.h"

namespace quillon {

namespace {

// The escapes of the run texts; every escaped character is ASCII. In the inverse, each
// escape begins with "#" or "$" and none can begin inside another or be made by undoing
// one, so one left-to-right pass gives what the nine replacements in turn would.
struct EscapePair {
  char plain;
  const char* escaped;
};
constexpr EscapePair kEscapes[] = {
    {'#', "$+35"}, {'.', "#46"},  {',', "#44"}, {'\r', "#13"}, {'\n', "#10"},
    {';', "#59"},  {'"', "#34"}, {'\'', "#39"}, {'=', "#61"},
};

// Built once, on the first call; a null entry means the character stays as it is.
const std::array<const char*, 128>& escapeTable() {
  static const std::array<const char*, 128> table = [] {
    std::array<const char*, 128> t{};
    for (const EscapePair& e : kEscapes) t[static_cast<unsigned char>(e.plain)] = e.escaped;
    return t;
  }();
  return table;
}

bool startsWith(TStringView s, size_t at, const char* ascii) {
  for (size_t k = 0; ascii[k]; ++k)
    if (at + k >= s.size() || s[at + k] != TChar(ascii[k])) return false;
  return true;
}

}  // namespace

void appendEscapedRunText(TString& out, TStringView text) {
  const auto& table = escapeTable();
  size_t plainFrom = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<std::make_unsigned_t<TChar>>(text[i]);
    // The range test comes first, as units from 128 up have no table entry.
    if (u >= 128 || !table[u]) continue;
    // Plain stretches are copied whole: "a=b" goes out as "a", "#61", "b".
    out.append(text.substr(plainFrom, i - plainFrom));
    for (const char* e = table[u]; *e; ++e) out.push_back(TChar(*e));
    plainFrom = i + 1;
  }
  out.append(text.substr(plainFrom));
}

TString escapeRunText(TStringView text) {
  TString s;
  s.reserve(text.size());
  appendEscapedRunText(s, text);
  return s;
}

TString unescapeRunText(TStringView text) {
  TString s;
  s.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const TChar c = text[i];
    bool done = false;
    if (c == TChar('#') || c == TChar('$')) {
      for (const EscapePair& e : kEscapes) {
        if (startsWith(text, i, e.escaped)) {
          s.push_back(TChar(e.plain));
          i += std::char_traits<char>::length(e.escaped);
          done = true;
          break;
        }
      }
    }
    // A "#" or "$" that begins no known escape is kept, so "#99" stays "#99".
    if (!done) s.push_back(text[i++]);
  }
  return s;
}

std::vector<TString> buildLineRecords(TStringView text, const std::vector<MatchEntry>& matches) {
  std::vector<TString> records;
  TString current;
  LineRecordWalk walk(text, matches, nullptr);
  walk.run([&](TStringView piece, bool recordEnds) {
    current.append(piece);
    // The exchange leaves current empty for the next record's pieces.
    if (recordEnds) records.push_back(std::exchange(current, TString()));
  });
  return records;
}

int64_t countLineRecords(TStringView text, const std::vector<MatchEntry>& matches,
                         StopFlag stop) {
  try {
    // Made inside the try, so running out of memory during its setup also gives -1.
    LineRecordWalk walk(text, matches, stop);
    return walk.countLines();
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

}  // namespace quillon
