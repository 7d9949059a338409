/*
 * Turns a run of text lines into the bytes of one output file and hands them to a single atomic
 * write. Lines come by index from a callback, so a caller need not hold them in a vector. The
 * whole content is built in memory before the disk is touched.
 */
#include "project/OutputFile.h"

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/TextListForm.h"
#include "project/QtTextConvert.h"

namespace quillon {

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
  // Sized once: a list of a million lines would otherwise pass through copies of itself.
  size_t units = 0;
  // Asks for every line once before the loop below asks again, so lineAt must give the same text
  // both times. The 2 is CR and LF: lines of 3 and 0 units count 5 + 2 = 7.
  for (size_t i = 0; i < count; ++i) units += lineAt(i).size() + 2;
  out.reserve(kTextListMark.size() + units * sizeof(TChar));
  out.append(kTextListMark);
  for (size_t i = 0; i < count; ++i) appendTextListLine(out, lineAt(i));
  return out;
}

std::string encodeTextList(const std::vector<TString>& lines, OutputEncoding encoding) {
  if (encoding == OutputEncoding::Build) return textListBytes(lines);
  return encodeTextList(lines.size(), [&](size_t i) { return TStringView(lines[i]); }, encoding);
}

bool writeTextListFile(const QString& fileName, size_t count, const TextListLine& lineAt,
                       OutputEncoding encoding, QString* reason) {
  std::string why;
  std::string data;
  try {
    data = encodeTextList(count, lineAt, encoding);
  } catch (const std::bad_alloc&) {
    // The write has not started here, so a file already there keeps its content.
    if (reason) *reason = QStringLiteral("out of memory");
    return false;
  }
  const bool ok = fileio::writeFileAtomically(qStringToPath(fileName), data, &why);
  // Assigned on success too, so callers must go by the return value.
  if (reason) *reason = QString::fromLocal8Bit(why);
  return ok;
}

bool writeTextListFile(const QString& fileName, const std::vector<TString>& lines,
                       OutputEncoding encoding, QString* reason) {
  return writeTextListFile(fileName, lines.size(), [&](size_t i) { return TStringView(lines[i]); },
                           encoding, reason);
}

}  // namespace quillon
