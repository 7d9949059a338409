#include "views/DetailMarkedCopy.h"

#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <set>

#include "views/DetailBuild.h"

namespace quillon {
namespace {

constexpr int kCancelCheckEvery = 4096;  // runs

}  // namespace

// Written in one pass, run by run: a run of text takes the format of the last mark (in
// marking order) that covers it. Formatting the marks one by one over a copy took seconds
// for a file with many of them.
std::unique_ptr<QTextDocument> markedDocument(const DetailMarkedText& in,
                                              DetailBuildProgress* progress, int percentEnd) {
  auto copy = std::make_unique<QTextDocument>();
  copy->setUndoRedoEnabled(false);
  copy->setDefaultFont(in.font);
  const QString& text = in.text;
  const int n = static_cast<int>(text.size());
  const std::vector<MarkedPiece>& pieces = in.marks.byPosition();
  const std::vector<QTextCharFormat>& formats = in.formats;
  using Key = std::pair<int, int>;  // (order, style): the largest order is drawn
  std::set<Key> covering;
  std::multimap<int, Key> endsAt;
  QTextCursor cursor(copy.get());
  cursor.beginEditBlock();
  const QTextCharFormat plain;
  size_t next = 0;
  int runs = 0;
  for (int pos = 0; pos < n;) {
    if (progress && ++runs % kCancelCheckEvery == 0) {
      if (progress->cancelled) return nullptr;
      progress->percent = static_cast<int>(int64_t(percentEnd) * pos / n);
    }
    while (!endsAt.empty() && endsAt.begin()->first <= pos) {
      covering.erase(endsAt.begin()->second);
      endsAt.erase(endsAt.begin());
    }
    for (; next < pieces.size() && pieces[next].pos <= pos; ++next) {
      const MarkedPiece& p = pieces[next];
      if (p.pos + p.len <= pos || formats.empty()) continue;
      const Key key{p.order, p.style};
      covering.insert(key);
      endsAt.emplace(p.pos + p.len, key);
    }
    int runEnd = n;
    if (next < pieces.size()) runEnd = std::min(runEnd, pieces[next].pos);
    if (!endsAt.empty()) runEnd = std::min(runEnd, endsAt.begin()->first);
    const QTextCharFormat& format =
        covering.empty() ? plain : formats[size_t(covering.rbegin()->second) % formats.size()];
    cursor.insertText(text.mid(pos, runEnd - pos), format);
    pos = runEnd;
  }
  cursor.endEditBlock();
  if (progress) {
    if (progress->cancelled) return nullptr;
    progress->percent = percentEnd;
  }
  return copy;
}

}  // namespace quillon
