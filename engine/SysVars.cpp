/*
 * Fills in "@sv" names from a file's path, its stat data and the clock, and separately works out a
 * rule's replacement by rewriting its SearchText. expandSysVars() gathers the facts once, then
 * replaces one name after another in a single string. effectiveReplacement() takes the regular
 * expression or the plain path, fixed at compile time. Both copy the unmatched stretches from
 * SearchText and put ReplaceText in literally, so group references in it are not expanded.
 */
#include "engine/SysVars.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/CaseFold.h"
#include "engine/CodePage.h"
#include "engine/Formats.h"
#include "engine/RegexObj.h"
#include "engine/TextUtil.h"

namespace quillon {

namespace {

const TString kMarker = T("@sv");

struct FileFacts {
  TString fullName, nameWithExt, dir, nameNoExt, ext;
  int64_t size = 0;
  double modified = 0;  // 0 when the time cannot be read
};

// The path is cut as UTF-8 bytes before conversion, which splits no character because '/' and '.'
// are single ASCII bytes. "a/b.tar.gz" gives the folder "a", the bare name "b.tar" and the
// extension ".gz", dot included. When stat fails, size and time stay 0 and the name parts are
// still filled.
FileFacts factsOf(const std::string& path) {
  FileFacts f;
  f.fullName = fromUtf8(path);
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  f.dir = fromUtf8(slash == std::string::npos ? std::string() : path.substr(0, slash));
  f.nameWithExt = fromUtf8(name);
  // The extension runs from the name's last dot, as the classic file helpers cut it.
  size_t dot = name.rfind('.');
  f.nameNoExt = fromUtf8(dot == std::string::npos ? name : name.substr(0, dot));
  f.ext = fromUtf8(dot == std::string::npos ? std::string() : name.substr(dot));
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) f.size = static_cast<int64_t>(st.st_size);
    f.modified =
        dateTimeFromUnix(st.st_mtim.tv_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
  }
  return f;
}

TString twoDigits(int v) { return T(formatByCode(v, "NN")); }

// Plain, leftmost, non-overlapping; case-insensitive through the simple upper-case
// mapping, which keeps positions.
TString replacePlain(const TWordObj& rule) {
  const TString& subject = rule.SearchText;
  TString hay = rule.CaseSens ? subject : upperCase(subject);
  TString needle = rule.CaseSens ? rule.SubMatchText : upperCase(rule.SubMatchText);
  TString out;
  size_t pos = 0;
  // needle must not be empty, or pos would never move on; effectiveReplacement() returns earlier
  // for an empty SubMatchText.
  for (size_t hit; (hit = hay.find(needle, pos)) != TString::npos; pos = hit + needle.size()) {
    out.append(subject, pos, hit - pos);
    out += rule.ReplaceText;
  }
  out.append(subject, pos, TString::npos);
  return out;
}

// Goes through the unsigned type because a plain char can be negative and would widen to a huge
// value.
uint32_t unitOf(TChar c) { return static_cast<std::make_unsigned_t<TChar>>(c); }
bool isHighSurrogate(TChar c) { return unitOf(c) >= 0xD800 && unitOf(c) <= 0xDBFF; }
bool isLowSurrogate(TChar c) { return unitOf(c) >= 0xDC00 && unitOf(c) <= 0xDFFF; }

// Every match of the sub-match expression replaced by the literal replacement. An empty
// match inserts the replacement and steps over one character, so the loop always ends.
TString replaceRegex(const TWordObj& rule, RegexObj& regex) {
  const TString& subject = rule.SearchText;
  regex.setCaseless(!rule.CaseSens);
  if (!regex.compile(rule.SubMatchText)) return subject;  // no match: unchanged
  TString out;
  size_t pos = 0;
  // pos may equal the size, so an empty match at the very end counts too: "x*" replaced by "-" in
  // "ab" gives "-a-b-".
  while (pos <= subject.size()) {
    std::optional<RegexMatch> m = regex.exec(subject, pos);
    // An offset below pos would make the unsigned length in the next append wrap round. The loop
    // ends instead, and the rest is copied unchanged.
    if (!m || m->offset < pos || m->offset > subject.size()) break;
    out.append(subject, pos, m->offset - pos);
    out += rule.ReplaceText;
    if (m->length > 0) {
      pos = std::min(subject.size(), m->offset + m->length);
      continue;
    }
    // Both halves of a surrogate pair are copied together, so the next search does not start
    // inside a character.
    size_t step = 1;
    if (m->offset + 1 < subject.size() && isHighSurrogate(subject[m->offset]) &&
        isLowSurrogate(subject[m->offset + 1]))
      step = 2;
    if (m->offset < subject.size()) out.append(subject, m->offset, step);
    pos = m->offset + step;
  }
  // After an empty match at the end pos is the size plus 1, where append would throw.
  if (pos < subject.size()) out.append(subject, pos, TString::npos);
  return out;
}

}  // namespace

TString expandSysVars(TStringView text, const std::string& filePath, double runStartTime) {
  TString s(text);
  // Text without the marker returns before the file is looked up.
  if (s.find(kMarker) == TString::npos) return s;
  FileFacts f = factsOf(filePath);
  DateTimeParts mod = decodeDateTime(f.modified);
  // Year, month and day come from the clock at this call, while the current date and time below
  // come from runStartTime.
  DateTimeParts today = decodeDateTime(nowDateTime());
  const std::pair<const char*, TString> vars[] = {
      {"@svFULLFILENAME", f.fullName},
      {"@svFILENAMEWITHEXT", f.nameWithExt},
      {"@svFILEDIR", f.dir},
      {"@svFILENAMENOEXT", f.nameNoExt},
      {"@svFILEEX", f.ext},
      {"@svFILESIZE", T(std::to_string(f.size))},
      {"@svFILEMODIFYDATE", fromUtf8(shortDateText(f.modified))},
      {"@svFILEMODIFYYEAR", T(formatByCode(mod.year, "YYYY"))},
      {"@svFILEMODIFYMONTH", twoDigits(mod.month)},
      {"@svFILEMODIFYDAY", twoDigits(mod.day)},
      {"@svCURRENTDATE", fromUtf8(shortDateText(runStartTime))},
      {"@svCURRENTYEAR", T(std::to_string(today.year))},
      {"@svCURRENTMONTH", twoDigits(today.month)},
      {"@svCURRENTDAY", twoDigits(today.day)},
      {"@svCURRENTTIME", fromUtf8(longTimeText(runStartTime))},
  };
  // The order of the table counts, as each value is already in s when the next name is looked for.
  for (const auto& [name, value] : vars) replaceAll(s, T(name), value);
  return s;
}

TString effectiveReplacement(const TWordObj& rule, RegexObj* regex) {
  if (rule.SubMatchText.empty()) return rule.ReplaceText;
  if constexpr (kWideBuild) {
    std::unique_ptr<RegexObj> own;
    if (!regex) {
      own = std::make_unique<RegexObj>();
      regex = own.get();
    }
    // A caller's regex is left with this rule's expression and case setting.
    return replaceRegex(rule, *regex);
  } else {
    (void)regex;
    return replacePlain(rule);
  }
}

}  // namespace quillon
