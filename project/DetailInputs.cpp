#include "project/DetailInputs.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <filesystem>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/FileMatchList.h"
#include "engine/MatchEngine.h"
#include "engine/TextFile.h"
#include "project/QtTextConvert.h"
#include "project/TextByteMap.h"

namespace quillon {
namespace {

using MatchList = std::vector<std::pair<int64_t, int64_t>>;
constexpr int kRecordSize = 8;

QString fromU16(const std::u16string& s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

QString noteUnplaced() {
  return QStringLiteral("The matches could not be placed on the content shown.");
}

// The run counted positions in the loaded text; keeps those inside it, cut at its end.
MatchList clipped(const MatchList& list, int64_t size) {
  MatchList out;
  for (const auto& [off, len] : list) {
    if (off - 1 >= size) break;  // ascending: the rest lies beyond too
    out.emplace_back(off, std::min(len, size - (off - 1)));
  }
  return out;
}

// View 0, wide build: the loaded text is shown as it is; positions are its units.
[[maybe_unused]] void placeTextView(const std::u16string& loaded,
                                    const std::vector<MatchList>& raw, QString& shown,
                                    std::vector<MatchList>& lists, QString&) {
  shown = fromU16(loaded);
  for (const MatchList& l : raw) lists.push_back(clipped(l, static_cast<int64_t>(loaded.size())));
}

// View 0, 8-bit build: the bytes are decoded for the text area; byte positions become
// positions in the decoded text.
[[maybe_unused]] void placeTextView(const std::string& loaded, const std::vector<MatchList>& raw,
                                    QString& shown, std::vector<MatchList>& lists,
                                    QString& note) {
  TextByteMap map;
  if (!map.build(loaded, TextReading::CodePageBytes)) {
    shown = fromU16(decodeCodePage(loaded));
    lists.assign(raw.size(), {});
    note = noteUnplaced();
    return;
  }
  shown = fromU16(map.text());
  for (const MatchList& l : raw) {
    MatchList out;
    for (const auto& [off, len] : clipped(l, static_cast<int64_t>(loaded.size()))) {
      const auto [a, n] = map.unitsOfBytes(static_cast<uint64_t>(off - 1), static_cast<uint64_t>(len));
      if (n > 0) out.emplace_back(static_cast<int64_t>(a) + 1, static_cast<int64_t>(n));
    }
    lists.push_back(std::move(out));
  }
}

// Views 1 and 3, wide build: text units become byte offsets through a second decoding,
// trusted only when it gives the text that was searched.
[[maybe_unused]] bool placeOnBytes(const std::u16string& loaded, const std::string& bytes,
                                   const std::vector<MatchList>& raw,
                                   std::vector<MatchList>& lists) {
  TextByteMap map;
  if (!map.build(bytes, TextReading::WideLoader) || map.text() != loaded) return false;
  const auto size = static_cast<int64_t>(map.text().size());
  for (const MatchList& l : raw) {
    MatchList out;
    for (const auto& [off, len] : clipped(l, size)) {
      const auto [b, n] = map.bytesOfUnits(static_cast<uint64_t>(off - 1), static_cast<uint64_t>(len));
      if (n > 0) out.emplace_back(static_cast<int64_t>(b) + 1, static_cast<int64_t>(n));
    }
    lists.push_back(std::move(out));
  }
  return true;
}

// Views 1 and 3, 8-bit build: the positions already are byte offsets.
[[maybe_unused]] bool placeOnBytes(const std::string& loaded, const std::string& bytes,
                                   const std::vector<MatchList>& raw,
                                   std::vector<MatchList>& lists) {
  if (loaded != bytes) return false;
  for (const MatchList& l : raw) lists.push_back(clipped(l, static_cast<int64_t>(bytes.size())));
  return true;
}

}  // namespace

std::vector<std::pair<int64_t, int64_t>> readRulePositions(const QString& fileName) {
  MatchList out;
  // By the native name: Qt's file classes would miss a name with a byte that is not UTF-8.
  std::string data;
  if (!fileio::readWholeFile(qStringToPath(fileName), data)) return out;
  const auto* p = reinterpret_cast<const uchar*>(data.data());
  for (size_t i = 0; i + kRecordSize <= data.size(); i += kRecordSize) {
    const int32_t pos = qFromLittleEndian<qint32>(p + i);
    const int32_t len = qFromLittleEndian<qint32>(p + i + 4);
    if (pos >= 1 && len > 0) out.emplace_back(pos, len);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

QString completeLineBreaks(const QString& text, std::vector<int64_t>& inserts) {
  inserts.clear();
  QString out;
  out.reserve(text.size() + text.size() / 16 + 2);
  const qsizetype n = text.size();
  const bool rich = text.startsWith(QStringLiteral("{\\rtf"), Qt::CaseInsensitive);
  if (n > 0 && (text[0] == u'{' || text[0] == u'}') && !rich) {
    inserts.push_back(0);
    out += u' ';
  }
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
      inserts.push_back(i);
      out += u'\r';
    }
    out += c;
    if (c == u'\r' && (i + 1 == n || text[i + 1] != u'\n')) {
      inserts.push_back(i + 1);
      out += u'\n';
    }
  }
  return out;
}

int64_t detailMemoryNeeded(int view, int64_t fileBytes) {
  // Bytes per file byte: view 0 keeps up to four 16-bit copies of the text while it is
  // built and a block per line; the hex view about 5 characters a byte, twice, and a block
  // per 16 bytes; the 80 columns a character a byte, twice, and a block per 80 bytes.
  const int64_t perByte = view == kDetailHex ? 28 : view == kDetail80Columns ? 8 : 12;
  return fileBytes * perByte;
}

int64_t availableMemoryBytes() {
  QFile info(QStringLiteral("/proc/meminfo"));
  if (!info.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine()) {
    if (!line.startsWith("MemAvailable:")) continue;
    const QList<QByteArray> parts = line.simplified().split(' ');
    return parts.size() >= 2 ? parts[1].toLongLong() * 1024 : 0;  // in kB
  }
  return 0;
}

QString detailMemoryRefusal(const QString& fileName, int view, int64_t fileBytes,
                            int64_t available) {
  const int64_t needed = detailMemoryNeeded(view, fileBytes);
  if (available <= 0 || needed <= available) return QString();
  constexpr int64_t kMB = 1 << 20;
  return QStringLiteral(
             "The file \"%1\" is too large for the detail view: showing it takes about %2 MB "
             "of memory, and %3 MB are available.")
      .arg(fileName)
      .arg((needed + kMB - 1) / kMB)
      .arg(available / kMB);
}

std::optional<DetailInputs> gatherDetailInputs(const TFoundFileRec& rec,
                                               const std::vector<TWordObj>& rules,
                                               const std::string& tempDir, int windowNumber,
                                               int view, int genMaxFileSize, QString* error) {
  auto fail = [error](const QString& text) -> std::optional<DetailInputs> {
    if (error) *error = text;
    return std::nullopt;
  };
  DetailInputs in;
  in.fileName = pathToQString(rec.fullPath);
  in.view = view;
  if (view != kDetailNormal && view != kDetailHex && view != kDetail80Columns)
    return fail(QStringLiteral("Unknown view %1.").arg(view));

  std::vector<MatchList> raw(rules.size());
  for (size_t k = 0; k < rules.size(); ++k) {
    if (rules[k].SearchText.empty()) continue;  // such a rule was never searched
    if (rec.matches) {
      // The run's own list, read as its position file would be.
      if (rules[k].NoMatchRequired) continue;
      for (const auto& [pos, len] : rulePositions(rec.matches, static_cast<int>(k)))
        if (pos > 0 && len > 0) raw[k].emplace_back(pos, len);
      std::stable_sort(raw[k].begin(), raw[k].end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      continue;
    }
    raw[k] = readRulePositions(pathToQString(
        rulePositionFileName(tempDir, windowNumber, rec.fileNumber, static_cast<int>(k))));
  }

  const std::string& textPath = rec.textFile.empty() ? rec.fullPath : rec.textFile;
  const QString readError = QStringLiteral("Can not reading file \"%1\".").arg(in.fileName);
  const QString tooLarge =
      QStringLiteral("The file \"%1\" is too large for the detail view.").arg(in.fileName);
  // The 8-bit loader reads only the name of a file found by its name.
  const bool nameOnly = !kWideBuild && rec.byFileName;
  auto fileSize = [](const std::string& path) -> int64_t {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
  };

  // Refused before anything is read: reading it could take the memory the system needs.
  if (!nameOnly) {
    const int64_t bytes = fileSize(view == kDetailNormal ? textPath : rec.fullPath);
    const QString refusal = detailMemoryRefusal(in.fileName, view, bytes, availableMemoryBytes());
    if (!refusal.isEmpty()) return fail(refusal);
  }
  if (view == kDetailNormal) {
    if (!nameOnly && fileSize(textPath) > kDetailMaxTextUnits) return fail(tooLarge);
    LoadedText lt = loadText(textPath, rec.byFileName, genMaxFileSize);
    if (lt.status == ReadStatus::Failed) return fail(readError);
    if (lt.status == ReadStatus::TooLarge) return fail(tooLarge);
    if (static_cast<int64_t>(lt.text.size()) > kDetailMaxTextUnits) return fail(tooLarge);
    QString shown;
    placeTextView(lt.text, raw, shown, in.matchLists, in.matchNote);
    in.text = completeLineBreaks(shown, in.insertList);
    return in;
  }

  // Views 1 and 3: the bytes of the result's file.
  if (!nameOnly && fileSize(rec.fullPath) > kDetailMaxBytes) return fail(tooLarge);
  std::string bytes;
  if constexpr (kWideBuild) {
    if (!fileio::readWholeFile(rec.fullPath, bytes)) return fail(readError);
  } else {
    LoadedText lt = loadText(rec.fullPath, rec.byFileName, genMaxFileSize);
    if (lt.status == ReadStatus::Failed) return fail(readError);
    if (lt.status == ReadStatus::TooLarge) return fail(tooLarge);
    bytes = toCodePageBytes(lt.text);
  }
  if (static_cast<int64_t>(bytes.size()) > kDetailMaxBytes) return fail(tooLarge);
  in.bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));

  const bool anyMatch =
      std::any_of(raw.begin(), raw.end(), [](const MatchList& l) { return !l.empty(); });
  bool placed = !anyMatch;
  if (anyMatch && textPath == rec.fullPath) {
    if constexpr (kWideBuild) {
      // The run's positions count in the loaded text; compare with what loads now.
      LoadedText lt = loadText(textPath, rec.byFileName, genMaxFileSize);
      if (lt.status == ReadStatus::Ok) placed = placeOnBytes(lt.text, bytes, raw, in.matchLists);
    } else {
      placed = placeOnBytes(bytes, bytes, raw, in.matchLists);  // the bytes are the text
    }
  }
  if (!placed) {
    in.matchLists.clear();
    in.matchNote = noteUnplaced();
  }
  if (in.matchLists.empty()) in.matchLists.assign(rules.size(), {});
  return in;
}

}  // namespace quillon
