#include "project/BrokenRuleMessages.h"

#include "project/QtTextConvert.h"

namespace quillon {

namespace {
constexpr qsizetype kShownPatternChars = 60;

// The search text on one line and not too long to read in a message.
QString shownPattern(const TString& text) {
  QString t = toQString(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  if (t.size() > kShownPatternChars) t = t.left(kShownPatternChars) + QStringLiteral("...");
  return t;
}
}  // namespace

QStringList brokenRuleLines(const std::vector<BrokenRegexRule>& broken,
                            const std::vector<TWordObj>& words) {
  QStringList lines;
  for (const BrokenRegexRule& b : broken) {
    const QString pattern =
        b.ruleIndex < words.size() ? shownPattern(words[b.ruleIndex].SearchText) : QString();
    lines << QStringLiteral(
                 "Text Item %1: \"%2\" is no valid regular expression (%3 at offset "
                 "%4), it finds nothing.")
                 // One call: a "%1" inside the pattern must stay as typed.
                 .arg(QString::number(qulonglong(b.ruleIndex + 1)), pattern,
                      QString::fromStdString(b.message), QString::number(qulonglong(b.offset)));
  }
  return lines;
}

QStringList brokenRuleLines(const std::vector<TWordObj>& words, const RunSettings& settings) {
  return brokenRuleLines(brokenRegexRules(words, settings), words);
}

}  // namespace quillon
