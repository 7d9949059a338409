#include "project/ExtractedList.h"

#include "engine/CodePage.h"

namespace quillon {

namespace {

// Wide build: the code units as they are; 8-bit build: the code page's text.
template <class C>
QString keyOf(std::basic_string_view<C> line) {
  if constexpr (sizeof(C) == 2) {
    return QString::fromUtf16(line.data(), qsizetype(line.size())).toUpper();
  } else {
    return QString::fromStdString(toUtf8(line)).toUpper();
  }
}

}  // namespace

bool ExtractedList::addLine(TStringView line) {
  if (line.empty()) return false;
  QString key = keyOf(line);
  if (keys_.contains(key)) return false;
  keys_.insert(std::move(key));
  lines_.emplace_back(line);
  return true;
}

int ExtractedList::addText(TStringView text) {
  int added = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(TChar('\n'), pos);
    if (end == TStringView::npos) end = text.size();
    TStringView line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == TChar('\r')) line.remove_suffix(1);
    added += addLine(line) ? 1 : 0;
    pos = end + 1;
  }
  return added;
}

ExtractedList::KeyedLines ExtractedList::keyedLines(TStringView text) {
  KeyedLines out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(TChar('\n'), pos);
    if (end == TStringView::npos) end = text.size();
    TStringView line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == TChar('\r')) line.remove_suffix(1);
    if (!line.empty()) {
      out.spans.emplace_back(pos, line.size());
      out.keys.push_back(keyOf(line));
    }
    pos = end + 1;
  }
  return out;
}

int ExtractedList::addKeyed(TStringView text, KeyedLines&& keyed) {
  int added = 0;
  for (size_t i = 0; i < keyed.spans.size(); ++i) {
    if (keys_.contains(keyed.keys[i])) continue;
    keys_.insert(std::move(keyed.keys[i]));
    lines_.emplace_back(text.substr(keyed.spans[i].first, keyed.spans[i].second));
    ++added;
  }
  return added;
}

void ExtractedList::clear() {
  lines_.clear();
  keys_.clear();
}

TString ExtractedList::joined() const {
  TString out;
  for (const TString& l : lines_) {
    out += l;
    out += T("\r\n");
  }
  return out;
}

}  // namespace quillon
