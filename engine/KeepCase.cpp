// Keeping the case of a match on its replacement (ICU case mapping; the 8-bit build goes
// through its code page).
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "engine/CodePage.h"
#include "engine/ReplaceStage.h"

namespace quillon {

namespace {

// Being templates lets the untaken branch be discarded: in a plain function both returns would
// have to compile for the build's one character type.
template <typename Char>
std::u16string toU16T(std::basic_string_view<Char> t) {
  if constexpr (sizeof(Char) == 2) {
    return std::u16string(t);
  } else {
    return decodeCodePage(t);
  }
}

template <typename Char>
std::basic_string<Char> fromU16T(const std::u16string& t) {
  if constexpr (sizeof(Char) == 2) {
    return t;
  } else {
    return encodeCodePage(t);
  }
}

std::u16string toU16(TStringView t) { return toU16T<TChar>(t); }
TString fromU16(const std::u16string& t) { return fromU16T<TChar>(t); }

enum class CaseShape { AsGiven, Upper, Lower, Capital };

// Classifies a match by its cased letters only; digits, blanks and uncased scripts are skipped, so
// "3rd" is Lower and "42" is AsGiven. "McDonald" is AsGiven too, since its "D" clears restLower.
CaseShape shapeOf(const std::u16string& m) {
  int upper = 0, lower = 0, letters = 0;
  bool firstUpper = false, restLower = true;
  for (size_t i = 0; i < m.size();) {
    UChar32 c;
    // Moves i past one or two units, which is why the loop header has no increment.
    U16_NEXT(m.data(), i, m.size(), c);
    const bool isUp = u_isUUppercase(c) || u_istitle(c);
    const bool isLow = u_isULowercase(c);
    if (!isUp && !isLow) continue;
    if (letters == 0)
      firstUpper = isUp;
    else if (!isLow)
      restLower = false;
    ++letters;
    upper += isUp;
    lower += isLow;
  }
  if (letters == 0) return CaseShape::AsGiven;
  // Must precede the all-upper test: a lone "A" would otherwise count as Upper and turn "hello"
  // into "HELLO" instead of "Hello".
  if (letters == 1 && upper == 1) return CaseShape::Capital;
  if (upper == letters) return CaseShape::Upper;
  if (lower == letters) return CaseShape::Lower;
  if (firstUpper && restLower) return CaseShape::Capital;
  return CaseShape::AsGiven;
}

// Mapping can lengthen text ("ß" becomes "SS"), hence the spare units and a second attempt. Nine
// "ß" need 18 units but get 17; the overflow reports 18 and the retry has 19. Any other failure
// returns s unchanged.
std::u16string mapCase(const std::u16string& s, bool upper) {
  std::u16string out(s.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode err = U_ZERO_ERROR;
    auto* dst = reinterpret_cast<UChar*>(out.data());
    const auto* src = reinterpret_cast<const UChar*>(s.data());
    const int32_t cap = static_cast<int32_t>(out.size());
    const int32_t len = upper
                            ? u_strToUpper(dst, cap, src, static_cast<int32_t>(s.size()), "", &err)
                            : u_strToLower(dst, cap, src, static_cast<int32_t>(s.size()), "", &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(len) + 1, u'\0');
      continue;
    }
    if (U_FAILURE(err)) return s;
    out.resize(static_cast<size_t>(len));
    return out;
  }
  return s;
}

// Raises the first cased letter and leaves the rest alone, so "(fooBar" becomes "(FooBar".
std::u16string capitalise(const std::u16string& s) {
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    UChar32 c;
    U16_NEXT(s.data(), i, s.size(), c);
    if (!u_isUUppercase(c) && !u_isULowercase(c) && !u_istitle(c)) continue;
    // The whole character is passed, both halves of a surrogate pair included, and the result may
    // be longer than it was.
    const std::u16string head = mapCase(s.substr(at, i - at), true);
    return s.substr(0, at) + head + s.substr(i);
  }
  return s;
}

}  // namespace

TString keepCaseOf(TStringView matched, TStringView replacement) {
  const CaseShape shape = shapeOf(toU16(matched));
  // Returning here spares the replacement a round trip through the code page in the 8-bit build.
  if (shape == CaseShape::AsGiven) return TString(replacement);
  const std::u16string r = toU16(replacement);
  switch (shape) {
    case CaseShape::Upper:
      return fromU16(mapCase(r, true));
    case CaseShape::Lower:
      return fromU16(mapCase(r, false));
    case CaseShape::Capital:
      return fromU16(capitalise(r));
    case CaseShape::AsGiven:
      break;
  }
  return TString(replacement);
}

}  // namespace quillon
