#include "views/DetailLayout.h"

#include <algorithm>

namespace quillon {
namespace {

constexpr int kBytesPerHexLine = static_cast<int>(kHexBytesPerLine);
// A hex line's length without its break: every line of the contents shown (below 256 MiB).
constexpr int kHexLineLength = static_cast<int>(kHexCharColumn + kHexBytesPerLine);

QString normalText(const QString& completed) {
  QString t = completed;
  for (QChar& c : t) {
    const char16_t u = c.unicode();
    if (u < 32 && u != 9 && u != 10 && u != 13) c = u'.';
  }
  // A text area must never read the content as rich text.
  if (t.left(16).startsWith(QStringLiteral("{\\rtf"), Qt::CaseInsensitive))
    t.replace(0, 5, QStringLiteral("....."));
  return t;
}

// A byte layout for the text area: its line breaks become "\n".
QString withoutCarriageReturns(const std::string& dump) {
  QString t;
  t.reserve(static_cast<qsizetype>(dump.size()));
  for (char ch : dump)
    if (ch != '\r') t += QLatin1Char(ch);
  return t;
}

std::string_view viewOf(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

QString DetailLayout::hexLine(int64_t offset, const char* data, int count) {
  std::string line;
  appendHexDumpLine(line, static_cast<size_t>(offset),
                    std::string_view(data, static_cast<size_t>(count)));
  return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
}

DetailLayout::DetailLayout(const DetailInputs& in) : in_(in) {
  if (in.view == kDetailNormal) {
    text_ = normalText(in.text);
    contentSize_ = in.text.size() - static_cast<int64_t>(in.insertList.size());
    for (qsizetype i = 0; i < text_.size(); ++i)
      if (text_[i] == u'\n') lineFeeds_.push_back(i);
  } else if (in.view == kDetailHex) {
    text_ = withoutCarriageReturns(hexDumpText(viewOf(in.bytes)));
    contentSize_ = in.bytes.size();
  } else {
    text_ = withoutCarriageReturns(columnDumpText(viewOf(in.bytes)));
    contentSize_ = in.bytes.size();
  }
}

// In the document a CR LF is one line break: the LF takes no position.
int DetailLayout::docPosOfTextIndex(int64_t t) const {
  const auto lfs = std::lower_bound(lineFeeds_.begin(), lineFeeds_.end(), t) - lineFeeds_.begin();
  return static_cast<int>(t - lfs);
}

std::vector<MarkPiece> DetailLayout::pieces(int64_t offset, int64_t length) const {
  std::vector<MarkPiece> out;
  const int64_t b = offset - 1;
  if (b < 0 || b >= contentSize_ || length <= 0) return out;
  const int64_t last = std::min(b + length, contentSize_) - 1;
  if (in_.view == kDetailNormal) {
    const auto& ins = in_.insertList;
    auto shown = [&ins](int64_t i) {  // index in the completed text
      return i + (std::upper_bound(ins.begin(), ins.end(), i) - ins.begin());
    };
    const int a = docPosOfTextIndex(shown(b));
    const int z = docPosOfTextIndex(shown(last) + 1);
    out.push_back({a, z - a});
    return out;
  }
  const int perLine = in_.view == kDetailHex ? kBytesPerHexLine : kColumnsPerLine;
  // Each document line: the line's characters and one position for its break.
  const int stride = (in_.view == kDetailHex ? kHexLineLength : kColumnsPerLine) + 1;
  for (int64_t r = b / perLine; r <= last / perLine; ++r) {
    const int c0 = r == b / perLine ? static_cast<int>(b % perLine) : 0;
    const int c1 = r == last / perLine ? static_cast<int>(last % perLine) : perLine - 1;
    const int lineStart = static_cast<int>(r * stride);
    if (in_.view == kDetailHex) {
      const auto lineOffset = static_cast<size_t>(r * perLine);
      auto hexCol = [lineOffset](int c) {
        return static_cast<int>(hexDumpDigitColumn(lineOffset, static_cast<size_t>(c)));
      };
      const int charCol = static_cast<int>(hexDumpCharColumn(lineOffset));
      out.push_back({lineStart + hexCol(c0), hexCol(c1) + 2 - hexCol(c0)});
      out.push_back({lineStart + charCol + c0, c1 + 1 - c0});
    } else {
      out.push_back({lineStart + c0, c1 + 1 - c0});
    }
  }
  return out;
}

}  // namespace quillon
