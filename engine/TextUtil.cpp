/*
 * Replaces text within a string and closes folder names with a slash.
 */
#include "engine/TextUtil.h"

namespace quillon {

void replaceAll(TString& s, TStringView from, TStringView to) {
  // An empty from would match at pos again and again, and the loop would not end.
  if (from.empty()) return;
  size_t hit = s.find(from);
  if (hit == TString::npos) return;
  TString out;
  out.reserve(s.size());
  size_t pos = 0;
  for (; hit != TString::npos; hit = s.find(from, pos)) {
    out.append(s, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(s, pos, TString::npos);
  // s changes only here, so from and to may view into it.
  s = std::move(out);
}

std::string withTrailingSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace quillon
