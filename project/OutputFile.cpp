#include "project/OutputFile.h"

#include <bit>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "project/QtTextConvert.h"

namespace quillon {

namespace {

void appendUtf16Le(std::string& out, std::u16string_view text) {
  if constexpr (std::endian::native == std::endian::little) {
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  } else {
    for (char16_t u : text) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>(u >> 8));
    }
  }
}

// The build's own form of one line: UTF-16 little-endian, or the code page bytes as they are.
[[maybe_unused]] void appendLine(std::string& out, std::u16string_view line) {
  appendUtf16Le(out, line);
  appendUtf16Le(out, u"\r\n");
}
[[maybe_unused]] void appendLine(std::string& out, std::string_view line) {
  out.append(line.data(), line.size());
  out += "\r\n";
}

}  // namespace

std::string encodeTextList(size_t count, const TextListLine& lineAt, OutputEncoding encoding) {
  std::string out;
  if (encoding == OutputEncoding::Utf8) {
    // Lossless: a byte the code page did not know goes back out as that byte.
    for (size_t i = 0; i < count; ++i) {
      out += toUtf8(lineAt(i));
      out += "\r\n";
    }
    return out;
  }
  if constexpr (kWideBuild) out.append("\xFF\xFE", 2);
  for (size_t i = 0; i < count; ++i) appendLine(out, lineAt(i));
  return out;
}

std::string encodeTextList(const std::vector<TString>& lines, OutputEncoding encoding) {
  return encodeTextList(lines.size(), [&](size_t i) { return TStringView(lines[i]); }, encoding);
}

bool writeTextListFile(const QString& fileName, size_t count, const TextListLine& lineAt,
                       OutputEncoding encoding, QString* reason) {
  std::string why;
  std::string data;
  try {
    data = encodeTextList(count, lineAt, encoding);
  } catch (const std::bad_alloc&) {
    if (reason) *reason = QStringLiteral("out of memory");
    return false;
  }
  const bool ok = fileio::writeFileAtomically(qStringToPath(fileName), data, &why);
  if (reason) *reason = QString::fromLocal8Bit(why);
  return ok;
}

bool writeTextListFile(const QString& fileName, const std::vector<TString>& lines,
                       OutputEncoding encoding, QString* reason) {
  return writeTextListFile(fileName, lines.size(), [&](size_t i) { return TStringView(lines[i]); },
                           encoding, reason);
}

}  // namespace quillon
