#include "views/DetailLayout.h"

#include <algorithm>

namespace quillon {
namespace {

constexpr int kHexLineLength = kHexCharColumn + kHexBytesPerLine;  // without the break
constexpr int kMinOffsetDigits = 5;

bool printable(unsigned char b) { return b >= 32 && b <= 126; }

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

QString columnsText(const QByteArray& bytes) {
  QString t;
  const qsizetype n = bytes.size();
  t.reserve(n + n / kColumnsPerLine + 1);
  for (qsizetype i = 0; i < n; i += kColumnsPerLine) {
    const qsizetype end = std::min(n, i + kColumnsPerLine);
    for (qsizetype k = i; k < end; ++k) {
      const auto b = static_cast<unsigned char>(bytes[k]);
      t += printable(b) && b != '{' && b != '}' ? QChar(b) : QChar(u'.');
    }
    t += u'\n';
  }
  return t;
}

QString hexText(const QByteArray& bytes) {
  QString t;
  const qsizetype n = bytes.size();
  t.reserve((n / kHexBytesPerLine + 1) * (kHexLineLength + 2));
  for (qsizetype i = 0; i < n; i += kHexBytesPerLine) {
    const int count = static_cast<int>(std::min<qsizetype>(kHexBytesPerLine, n - i));
    t += DetailLayout::hexLine(i, bytes.constData() + i, count);
    t += u'\n';
  }
  return t;
}

}  // namespace

QString DetailLayout::hexLine(int64_t offset, const char* data, int count) {
  static const char kDigits[] = "0123456789ABCDEF";
  QString line = QStringLiteral(";%1  ").arg(offset, kMinOffsetDigits, 16, QChar(u'0'));
  for (int c = 0; c < count; ++c) {
    const auto b = static_cast<unsigned char>(data[c]);
    line += QChar(kDigits[b >> 4]);
    line += QChar(kDigits[b & 15]);
    line += u' ';
    if (c % 4 == 3) line += u' ';
  }
  if (line.size() < kHexCharColumn) line += QString(kHexCharColumn - line.size(), u' ');
  for (int c = 0; c < count; ++c) {
    const auto b = static_cast<unsigned char>(data[c]);
    line += printable(b) ? QChar(b) : QChar(u'.');
  }
  return line;
}

int DetailLayout::prefixLength(int64_t offset) {
  int digits = 1;
  for (int64_t v = offset >> 4; v > 0; v >>= 4) ++digits;
  return 1 + std::max(digits, kMinOffsetDigits) + 2;
}

DetailLayout::DetailLayout(const DetailInputs& in) : in_(in) {
  if (in.view == kDetailNormal) {
    text_ = normalText(in.text);
    contentSize_ = in.text.size() - static_cast<int64_t>(in.insertList.size());
    for (qsizetype i = 0; i < text_.size(); ++i)
      if (text_[i] == u'\n') lineFeeds_.push_back(i);
  } else if (in.view == kDetailHex) {
    text_ = hexText(in.bytes);
    contentSize_ = in.bytes.size();
  } else {
    text_ = columnsText(in.bytes);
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
  const int perLine = in_.view == kDetailHex ? kHexBytesPerLine : kColumnsPerLine;
  // Each document line: the line's characters and one position for its break.
  const int stride = (in_.view == kDetailHex ? kHexLineLength : kColumnsPerLine) + 1;
  for (int64_t r = b / perLine; r <= last / perLine; ++r) {
    const int c0 = r == b / perLine ? static_cast<int>(b % perLine) : 0;
    const int c1 = r == last / perLine ? static_cast<int>(last % perLine) : perLine - 1;
    const int lineStart = static_cast<int>(r * stride);
    if (in_.view == kDetailHex) {
      const int prefix = prefixLength(r * perLine);
      auto hexCol = [prefix](int c) { return prefix + 3 * c + c / 4; };
      out.push_back({lineStart + hexCol(c0), hexCol(c1) + 2 - hexCol(c0)});
      out.push_back({lineStart + kHexCharColumn + c0, c1 + 1 - c0});
    } else {
      out.push_back({lineStart + c0, c1 + 1 - c0});
    }
  }
  return out;
}

}  // namespace quillon
