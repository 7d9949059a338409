// Feeds any bytes to the replacement mapping as a found file's bytes: edits that put back
// exactly the text they cover (identity edits) must give the same bytes, whatever the
// encoding, line ends or undecodable bytes. The first byte picks the code page, the bytes
// after the separator "\0\0" place the edits.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/ReplaceStage.h"
#include "engine/TextFile.h"

using namespace quillon;

namespace {

const std::string& samplePath() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/quillon-fuzz-mapping-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    return std::string(tmpl) + "/sample.txt";
  }();
  return path;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "replacement mapping: %s\n", what);
  std::abort();
}

// A unit an identity edit may cover: not a line break (the loader may have made or
// added it) and not half of a surrogate pair (the stage widens such a match to the whole
// character, so putting back half of it is no identity).
bool editable(const TString& t, size_t i) {
  const TChar c = t[i];
  if (c == TChar('\r') || c == TChar('\n')) return false;
  if constexpr (kWideBuild) {
    const char16_t u = static_cast<char16_t>(c);
    if (u >= 0xD800 && u <= 0xDBFF) return i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF;
    if (u >= 0xDC00 && u <= 0xDFFF && i > 0 && t[i - 1] >= 0xD800 && t[i - 1] <= 0xDBFF) return true;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kCodePages[] = {"UTF-8", "windows-1252", "Shift_JIS", "ISO-8859-1"};
  if (!setSystemCodePage(kCodePages[data[0] & 3])) fail("code page not known");
  std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t sep = all.find(std::string_view("\0\0", 2));
  const std::string original(all.substr(0, sep));
  const std::string_view placing = sep == std::string_view::npos ? std::string_view() : all.substr(sep + 2);

  if (!fileio::writeWholeFile(samplePath(), original)) fail("cannot write the sample");
  const LoadedText loaded = loadText(samplePath(), false, 0);
  if (loaded.status != ReadStatus::Ok) fail("a regular file did not load");
  const TString& text = loaded.text;

  // Each pair of placing bytes: a start and a length, cut to the run of editable units.
  std::vector<TextReplacement> edits;
  for (size_t k = 0; k + 1 < placing.size() && !text.empty(); k += 2) {
    size_t from = static_cast<unsigned char>(placing[k]) * 257u % text.size();
    if constexpr (kWideBuild) {
      // Not from the low half of a pair.
      if (from > 0 && text[from] >= 0xDC00 && text[from] <= 0xDFFF && text[from - 1] >= 0xD800 &&
          text[from - 1] <= 0xDBFF) {
        ++from;
      }
    }
    size_t to = from;
    const size_t want = static_cast<unsigned char>(placing[k + 1]) % 16;
    while (to < text.size() && to - from < want && editable(text, to)) ++to;
    if constexpr (kWideBuild) {
      // A pair cut at the end: leave its high half out.
      if (to > from && text[to - 1] >= 0xD800 && text[to - 1] <= 0xDBFF) --to;
    }
    if (to == from) continue;
    TextReplacement r;
    r.position = static_cast<int64_t>(from) + 1;
    r.length = static_cast<int64_t>(to - from);
    r.text = text.substr(from, to - from);
    edits.push_back(r);
  }
  const ApplyResult r = applyReplacements(original, edits);
  if (!r.ok) fail("identity edits were refused");
  if (r.bytes != original) fail("identity edits changed the bytes");
  return 0;
}
