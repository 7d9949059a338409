// Feeds any bytes to the text loader as a file, in a code page the first byte picks, and
// checks what every load promises. Both builds: the code page gives every byte string back
// unchanged (encode(decode(b)) == b). Wide build: only CR LF line ends, one after the last
// line, and a file without a mark or line breaks comes back from its text byte for byte
// (UTF-8 with its mark likewise). 8-bit build: the text is the bytes as they stand.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/TextFile.h"

using namespace quillon;

namespace {

const std::string& samplePath() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/quillon-fuzz-loader-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    return std::string(tmpl) + "/sample.txt";
  }();
  return path;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "text loader: %s\n", what);
  std::abort();
}

bool hasLineBreak(std::string_view b) {
  return b.find('\r') != std::string_view::npos || b.find('\n') != std::string_view::npos;
}

// Only CR LF, and one at the end of a text that is not empty.
[[maybe_unused]] void checkLineEnds(std::u16string_view t) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'\r' && (i + 1 >= t.size() || t[i + 1] != u'\n')) fail("a lone CR");
    if (t[i] == u'\n' && (i == 0 || t[i - 1] != u'\r')) fail("a lone LF");
  }
  if (!t.empty() && (t.size() < 2 || t.substr(t.size() - 2) != u"\r\n")) fail("no CR LF at the end");
}

[[maybe_unused]] void checkLoaded(std::string_view bytes, const std::u16string& text) {
  checkLineEnds(text);
  const bool mark16 = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
  const bool mark8 = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  if (mark16 || hasLineBreak(bytes) || text.empty()) return;
  const std::u16string_view body(text.data(), text.size() - 2);  // without the added CR LF
  if (mark8) {
    if ("\xEF\xBB\xBF" + utf16ToUtf8(body) != bytes) fail("UTF-8 text does not give its bytes back");
  } else if (encodeCodePage(body) != bytes) {
    fail("code page text does not give its bytes back");
  }
}

[[maybe_unused]] void checkLoaded(std::string_view bytes, const std::string& text) {
  if (text != bytes) fail("the 8-bit text is not the bytes as they stand");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kCodePages[] = {"UTF-8", "windows-1252", "Shift_JIS", "ISO-8859-1"};
  if (!setSystemCodePage(kCodePages[data[0] & 3])) fail("code page not known");
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (encodeCodePage(decodeCodePage(bytes)) != bytes) fail("the code page loses bytes");

  if (!fileio::writeWholeFile(samplePath(), bytes)) fail("cannot write the sample");
  const LoadedText loaded = loadText(samplePath(), false, 0);
  if (loaded.status != ReadStatus::Ok) fail("a regular file did not load");
  checkLoaded(bytes, loaded.text);
  return 0;
}
