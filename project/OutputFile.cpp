#include "project/OutputFile.h"

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/TextListForm.h"
#include "project/QtTextConvert.h"

namespace quillon {

std::string encodeTextList(const std::vector<TString>& lines, OutputEncoding encoding) {
  std::string out;
  if (encoding == OutputEncoding::Utf8) {
    // Lossless: a byte the code page did not know goes back out as that byte.
    for (const TString& line : lines) {
      out += toUtf8(line);
      out += "\r\n";
    }
    return out;
  }
  return textListBytes(lines);
}

bool writeTextListFile(const QString& fileName, const std::vector<TString>& lines,
                       OutputEncoding encoding, QString* reason) {
  std::string why;
  std::string data;
  try {
    data = encodeTextList(lines, encoding);
  } catch (const std::bad_alloc&) {
    if (reason) *reason = QStringLiteral("out of memory");
    return false;
  }
  const bool ok = fileio::writeFileAtomically(qStringToPath(fileName), data, &why);
  if (reason) *reason = QString::fromLocal8Bit(why);
  return ok;
}

}  // namespace quillon
