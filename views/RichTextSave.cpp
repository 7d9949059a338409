#include "views/RichTextSave.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontInfo>
#include <QHash>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QtGlobal>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/QText.h"
#include "engine/TextListForm.h"
#include "project/QtTextConvert.h"
#include "views/Dialogs.h"
#include "views/FileChoosers.h"

namespace quillon {

QString withSaveExtension(const QString& name, int filterIndex) {
  if (!QFileInfo(name).suffix().isEmpty()) return name;
  // "name." counts as an extension-less name: the dot stays, the extension follows it.
  const QString base = name.endsWith(QLatin1Char('.')) ? name.chopped(1) : name;
  if (filterIndex == 0) return base + QStringLiteral(".txt");
  if (filterIndex == 1) return base + QStringLiteral(".rtf");
  return name;
}

bool isRichTextName(const QString& name) {
  return QFileInfo(name).suffix().toUpper().contains(QStringLiteral("RTF"));
}

namespace {

// Collects a value once and gives its index; used for the font and colour tables.
template <typename T>
int indexOf(std::vector<T>& table, const T& value) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == value) return int(i);
  table.push_back(value);
  return int(table.size() - 1);
}

void appendEscaped(QByteArray& out, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const bool pairedLow = i > 0 && text[i - 1].isHighSurrogate();
    if (isByteEscape(c) && !pairedLow) {
      // A byte the text could not decode: written as that byte, which the reader shows
      // as the code page's character.
      static const char kHex[] = "0123456789abcdef";
      const unsigned char b = escapedByte(c);
      out += "\\'";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == QChar::LineSeparator) {
      out += "\\line ";
    } else if (c == QChar::ObjectReplacementCharacter) {
      // An embedded object (image) has no text form here.
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      // \uN takes a signed 16-bit value; "?" is the one fallback character (\uc1).
      // Characters beyond the BMP are written as their two surrogates.
      out += "\\u";
      out += QByteArray::number(int(int16_t(c)));
      out += '?';
    }
  }
}

struct RunState {
  int colour = 0;     // 0 = the reader's automatic colour
  int highlight = 0;  // 0 = none
  int font = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

}  // namespace

QByteArray toRtf(const QTextDocument& doc) {
  const QFont baseFont = doc.defaultFont();
  // The family the font resolves to: an alias such as "Monospace" means nothing to
  // another program.
  std::vector<QString> fonts{QFontInfo(baseFont).family()};
  QHash<QString, int> fontOfFamily;  // asked-for family -> table index (resolving is slow)
  std::vector<QRgb> colours;         // index 0 of \colortbl is the empty (automatic) entry
  QByteArray body;

  RunState state;
  bool firstBlock = true;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    if (!firstBlock) body += "\\par\r\n";
    firstBlock = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const QTextCharFormat fmt = frag.charFormat();
      RunState want;
      if (fmt.hasProperty(QTextFormat::ForegroundBrush) && fmt.foreground().style() != Qt::NoBrush)
        want.colour = 1 + indexOf(colours, fmt.foreground().color().rgb());
      if (fmt.hasProperty(QTextFormat::BackgroundBrush) && fmt.background().style() != Qt::NoBrush)
        want.highlight = 1 + indexOf(colours, fmt.background().color().rgb());
      const QStringList families = fmt.fontFamilies().toStringList();
      if (!families.isEmpty() && !families.constFirst().isEmpty()) {
        const QString& asked = families.constFirst();
        auto found = fontOfFamily.constFind(asked);
        if (found == fontOfFamily.constEnd())
          found = fontOfFamily.insert(asked, indexOf(fonts, QFontInfo(QFont(asked)).family()));
        want.font = found.value();
      }
      want.bold = fmt.fontWeight() >= QFont::DemiBold;
      want.italic = fmt.fontItalic();
      want.underline = fmt.fontUnderline();

      QByteArray ctl;
      if (want.font != state.font) ctl += "\\f" + QByteArray::number(want.font);
      if (want.colour != state.colour) ctl += "\\cf" + QByteArray::number(want.colour);
      if (want.highlight != state.highlight)
        ctl += "\\highlight" + QByteArray::number(want.highlight);
      if (want.bold != state.bold) ctl += want.bold ? "\\b" : "\\b0";
      if (want.italic != state.italic) ctl += want.italic ? "\\i" : "\\i0";
      if (want.underline != state.underline) ctl += want.underline ? "\\ul" : "\\ulnone";
      if (!ctl.isEmpty()) body += ctl + ' ';  // the blank ends the last control word
      state = want;
      appendEscaped(body, frag.text());
    }
  }

  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    const bool fixed =
        i == 0 ? QFontInfo(baseFont).fixedPitch() : QFontInfo(QFont(fonts[i])).fixedPitch();
    out += "{\\f" + QByteArray::number(int(i)) + (fixed ? "\\fmodern" : "\\fnil") + "\\fcharset0 ";
    appendEscaped(out, QString(fonts[i]).remove(QLatin1Char(';')));
    out += ";}";
  }
  out += "}\r\n{\\colortbl;";
  for (QRgb c : colours)
    out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
           "\\blue" + QByteArray::number(qBlue(c)) + ';';
  out += "}\r\n";
  const double points = QFontInfo(baseFont).pointSizeF();
  const int halfPoints = points > 0 ? int(std::lround(points * 2)) : 20;
  out += "\\pard\\plain\\f0\\fs" + QByteArray::number(halfPoints) + ' ';
  out += body;
  out += "}\r\n";
  return out;
}

QByteArray toPlainFileBytes(const QTextDocument& doc) {
  QStringList lines;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QString text = block.text();
    text.remove(QChar::ObjectReplacementCharacter);
    // A line break inside a paragraph is a line of its own in the file.
    lines.append(text.split(QChar::LineSeparator));
  }
  // The empty paragraph after a final line break is not a line of the file.
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();

  const std::string bytes = textListBytes(toTStrings(lines));
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::optional<QByteArray> textDocumentBytes(const QTextDocument& doc, const QString& fileName,
                                            QString* error) {
  try {
    return isRichTextName(fileName) ? toRtf(doc) : toPlainFileBytes(doc);
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("Can not write the file \"%1\": out of memory").arg(fileName);
    return std::nullopt;
  }
}

bool writeTextFileBytes(const QString& fileName, const QByteArray& data, QString* error) {
  // Written as every output file is: whole or not at all.
  std::string why;
  if (!fileio::writeFileAtomically(qStringToPath(fileName),
                                   std::string_view(data.constData(), size_t(data.size())), &why)) {
    if (error) {
      *error = QStringLiteral("Can not write the file \"%1\": %2")
                   .arg(fileName, QString::fromLocal8Bit(why));
    }
    return false;
  }
  if (error) error->clear();
  return true;
}

bool writeTextDocument(const QTextDocument& doc, const QString& fileName, QString* error) {
  const std::optional<QByteArray> data = textDocumentBytes(doc, fileName, error);
  return data && writeTextFileBytes(fileName, *data, error);
}

bool saveTextDocumentAs(QWidget* parent, const QTextDocument& doc, QString* error) {
  if (error) error->clear();
  int filterIndex = 0;
  const QString chosen = Dialogs::of(parent).saveFile(
      parent, QString(), QString(), qtFilters(QString::fromLatin1(kTextSaveFilter)), filterIndex);
  if (chosen.isEmpty()) return false;
  return writeTextDocument(doc, withSaveExtension(chosen, filterIndex), error);
}

bool printTextDocument(QWidget* parent, const QTextDocument& doc, const QString& title,
                       double marginPoints) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title);
  if (marginPoints >= 0)
    printer.setPageMargins(QMarginsF(marginPoints, marginPoints, marginPoints, marginPoints),
                           QPageLayout::Point);
  if (!Dialogs::of(parent).choosePrinter(parent, printer, 1, 9999, false)) return false;
  if (marginPoints < 0) {
    doc.print(&printer);
    return true;
  }
  // QTextDocument::print adds its own 2 cm margins to a document without pages; laying
  // the copy out on the printer's page (inside the margins set above) keeps ours.
  std::unique_ptr<QTextDocument> copy(doc.clone());
  copy->documentLayout()->setPaintDevice(&printer);
  copy->setDefaultFont(doc.defaultFont());
  QTextFrameFormat frame = copy->rootFrame()->frameFormat();
  frame.setMargin(0);
  copy->rootFrame()->setFrameFormat(frame);
  copy->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
  copy->print(&printer);
  return true;
}

}  // namespace quillon
