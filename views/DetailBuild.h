#pragma once
// The detail viewer's heavy part, done away from the window thread: the document with the
// view's text, where each mark lands, and the index of marks that the mark commands walk.
// The document is handed to the thread that shows it; nothing here touches a widget.

#include <QTextDocument>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "project/DetailInputs.h"
#include "views/DetailMarks.h"

class QThread;

namespace quillon {

// One per mark, in marking order. displayPos and displayLen are positions in the text
// area's document (a line break counts one) of the mark's last piece.
struct DetailIndexEntry {
  int64_t fileOffset;  // 0-based
  int displayPos;
  int displayLen;
};

struct DetailBuildResult {
  std::unique_ptr<QTextDocument> document;  // the text, undo off
  std::vector<DetailIndexEntry> index;
  DetailMarks marks;
};

// What a build running on another thread shares with the window that waits for it.
struct DetailBuildProgress {
  std::atomic<bool> cancelled{false};
  std::atomic<int> percent{0};
};

// Mark styles: rule k marks in style k mod kDetailMarkStyles.
inline constexpr int kDetailMarkStyles = 8;

// Builds what the viewer shows for the inputs. The document has neither a font nor a
// layout yet (the window thread gives it both); it is moved to documentThread (when given)
// before it is returned. nullopt when cancelled, or when a byte view's content is too
// large to lay out.
std::optional<DetailBuildResult> buildDetail(const DetailInputs& in, DetailBuildProgress& progress,
                                             QThread* documentThread);

}  // namespace quillon
