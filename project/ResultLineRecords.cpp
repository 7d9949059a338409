#include "project/ResultLineRecords.h"

#include "engine/MatchRecords.h"
#include "engine/TextFile.h"

namespace quillon {

std::vector<TString> resultLineRecords(const TFoundFileRec& rec, const std::string& tempDir,
                                       int windowNumber) {
  std::vector<TString> records;
  if (rec.lineCount <= 0) return records;
  if (rec.matches) {
    // Made from the run's in-memory matches over the text read again (the name alone
    // for a result found by its name); the run itself writes no matches file.
    const std::string& path = rec.textFile.empty() ? rec.fullPath : rec.textFile;
    LoadedText loaded = loadText(path, rec.byFileName, 0);  // it was read under the limit
    if (loaded.status == ReadStatus::Ok) records = buildLineRecords(loaded.text, rec.matches.entries());
    return records;
  }
  if (!loadTextList(matchesFileName(tempDir, windowNumber, rec.fileNumber), records)) {
    records.clear();
  }
  return records;
}

std::vector<NumberedLine> plainLinesOfRecord(TStringView record) {
  std::vector<NumberedLine> lines;
  // The escapes leave no ";" inside a field, so the fields split plainly.
  std::vector<TStringView> fields;
  size_t from = 0;
  for (size_t i = 0; i <= record.size(); ++i) {
    if (i == record.size() || record[i] == TChar(';')) {
      fields.push_back(record.substr(from, i - from));
      from = i + 1;
    }
  }
  if (fields.empty() || fields[0].empty()) return lines;
  int64_t number = 0;
  for (TChar c : fields[0]) {
    if (c < TChar('0') || c > TChar('9')) return lines;
    number = number * 10 + (c - TChar('0'));
  }
  TString text;
  for (size_t f = 2; f < fields.size(); f += 2) text += unescapeRunText(fields[f]);
  NumberedLine line{number, {}};
  for (size_t i = 0; i < text.size(); ++i) {
    const TChar c = text[i];
    if (c == TChar('\r') || c == TChar('\n')) {
      if (c == TChar('\r') && i + 1 < text.size() && text[i + 1] == TChar('\n')) ++i;
      lines.push_back(std::move(line));
      line = NumberedLine{number + int64_t(lines.size()), {}};
    } else {
      line.text += c;
    }
  }
  // A record ends before its line's break; a last empty piece after a break is no line.
  if (!line.text.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace quillon
