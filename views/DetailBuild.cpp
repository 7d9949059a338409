#include "views/DetailBuild.h"

#include <QThread>

#include "views/DetailLayout.h"

namespace quillon {
namespace {

// Byte contents up to this size keep every hex line 80 positions wide.
constexpr int64_t kMaxLayoutBytes = int64_t(1) << 28;
// Share of the progress bar that each step ends at.
constexpr int kLayoutDone = 20;
constexpr int kMarksDone = 50;
constexpr int kDocumentDone = 95;
constexpr size_t kCancelCheckEvery = 4096;

}  // namespace

std::optional<DetailBuildResult> buildDetail(const DetailInputs& in, DetailBuildProgress& progress,
                                             QThread* documentThread) {
  if (in.view != kDetailNormal && in.bytes.size() > kMaxLayoutBytes) return std::nullopt;
  const DetailLayout layout(in);
  const int64_t size = layout.contentSize();
  progress.percent = kLayoutDone;
  if (progress.cancelled) return std::nullopt;

  DetailBuildResult out;
  std::vector<MarkedPiece> marked;
  const auto& lists = in.matchLists;
  std::vector<size_t> next(lists.size(), 0);
  for (size_t step = 1;; ++step) {
    // The smallest first unused offset; on equal offsets the earlier rule.
    int rule = -1;
    for (size_t k = 0; k < lists.size(); ++k) {
      if (next[k] >= lists[k].size()) continue;
      if (rule < 0 || lists[k][next[k]].first < lists[rule][next[rule]].first)
        rule = static_cast<int>(k);
    }
    if (rule < 0) break;
    const auto [offset, length] = lists[rule][next[rule]++];
    if (offset - 1 >= size) break;
    const std::vector<MarkPiece> pieces = layout.pieces(offset, length);
    if (pieces.empty()) continue;
    const int order = static_cast<int>(out.index.size());
    for (const MarkPiece& p : pieces)
      marked.push_back({p.pos, p.len, rule % kDetailMarkStyles, order});
    out.index.push_back({offset - 1, pieces.back().pos, pieces.back().len});
    if (step % kCancelCheckEvery == 0) {
      if (progress.cancelled) return std::nullopt;
      progress.percent =
          kLayoutDone + static_cast<int>((kMarksDone - kLayoutDone) * static_cast<double>(offset) /
                                         static_cast<double>(std::max<int64_t>(size, 1)));
    }
  }
  out.marks = DetailMarks(std::move(marked));
  progress.percent = kMarksDone;
  if (progress.cancelled) return std::nullopt;

  // A plain text layout lays out only the blocks that are drawn; undo would keep a second
  // copy of the whole text.
  auto doc = std::make_unique<QTextDocument>();
  doc->setUndoRedoEnabled(false);
  // Only the text here: fonts and layouts belong to the window thread (a font resolved on
  // this thread would keep glyph data that goes away with the thread).
  doc->setPlainText(layout.text());
  progress.percent = kDocumentDone;
  if (progress.cancelled) return std::nullopt;
  if (documentThread) doc->moveToThread(documentThread);
  out.document = std::move(doc);
  return out;
}

}  // namespace quillon
