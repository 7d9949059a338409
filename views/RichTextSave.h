#pragma once
// Saving and printing the text of a viewer (detail viewer, file show window, report):
// the save dialog's filter and extension rules, a small RTF writer and the plain text
// form of the build.

#include <QByteArray>
#include <QString>
#include <optional>

class QTextDocument;
class QWidget;

namespace quillon {

inline constexpr const char* kTextSaveFilter =
    "Text File|*.txt|Rich Text Formatted File|*.rtf|Any File|*.*";

// A name without extension gets ".txt" with filter 0 and ".rtf" with filter 1; any
// other filter, or a name that has an extension, is kept as it is.
QString withSaveExtension(const QString& name, int filterIndex);

// True when the upper-cased extension contains "RTF" ("a.rtf", "a.RtF", "a.xrtfx").
bool isRichTextName(const QString& name);

// Writes the document as RTF when the name says so (isRichTextName), else as plain text.
// Plain text is written like the build's text lists: each line followed by CR LF; the
// wide build writes UTF-16LE with the mark FF FE, the 8-bit build the system code page
// without a mark. The file is written under a temporary name and renamed, so a failure
// leaves an existing file untouched; on failure *error (when given) says why.
bool writeTextDocument(const QTextDocument& doc, const QString& fileName, QString* error);
// Its two steps, for a caller that may stop between them: the bytes written for fileName
// (nullopt with *error when memory ran out), then those bytes written whole or not at all.
std::optional<QByteArray> textDocumentBytes(const QTextDocument& doc, const QString& fileName,
                                            QString* error);
bool writeTextFileBytes(const QString& fileName, const QByteArray& data, QString* error);

// The save dialog (kTextSaveFilter, asks before overwriting), then writeTextDocument.
// False when cancelled (error left empty) or when the write failed (error set).
bool saveTextDocumentAs(QWidget* parent, const QTextDocument& doc, QString* error);

// The print dialog, then the document printed with title as the job's document name.
// False when cancelled. marginPoints >= 0 sets the page's left, top, right and bottom
// margins (in points); a negative value keeps the printer's own.
bool printTextDocument(QWidget* parent, const QTextDocument& doc, const QString& title,
                       double marginPoints = -1);

// The document as RTF: font table, colour table of the colours used, runs with colour,
// bold, italic, underline and highlight, \par between paragraphs, non-ASCII as \uN?.
QByteArray toRtf(const QTextDocument& doc);

// The document's plain text in the build's text file form (see writeTextDocument).
QByteArray toPlainFileBytes(const QTextDocument& doc);

}  // namespace quillon
