#pragma once
// The text that the detail viewer shows for each view, and where a match lands in it.
// Positions are those of the text area's document, where a line break counts one.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "engine/ByteDump.h"
#include "project/DetailInputs.h"

namespace quillon {

// The byte views' lines are those of engine/ByteDump.h.
inline constexpr int kColumnsPerLine = static_cast<int>(kColumnTextWidth);

struct MarkPiece {
  int pos;
  int len;
};

class DetailLayout {
 public:
  // Keeps a reference to the inputs, which must outlive the layout.
  explicit DetailLayout(const DetailInputs& in);

  // The text for the text area; lines end with "\n". View 0: bytes below 32 other than
  // tab, LF and CR become ".", and a leading "{\rtf" (any case) becomes ".....".
  const QString& text() const { return text_; }
  // Size of the content the match offsets count in.
  int64_t contentSize() const { return contentSize_; }
  // The pieces of the match at (offset from 1, length), in order; empty when it lies
  // beyond the content.
  std::vector<MarkPiece> pieces(int64_t offset, int64_t length) const;

  // One line of the hex dump for the bytes at offset (at most 16), without line break.
  static QString hexLine(int64_t offset, const char* data, int count);

 private:
  int docPosOfTextIndex(int64_t t) const;

  const DetailInputs& in_;
  QString text_;
  int64_t contentSize_ = 0;
  std::vector<int64_t> lineFeeds_;  // view 0: indexes of the LFs of the completed text
};

}  // namespace quillon
