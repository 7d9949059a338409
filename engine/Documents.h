#pragma once
// Text copies of PDF, word-processor and spreadsheet documents, made by converters
// started with an argument vector (never a shell) and killed when their time runs out.

#include <atomic>
#include <string>

namespace quillon {

enum class DocumentKind { None, WordProcessor, Spreadsheet, Pdf };

inline constexpr int kConversionTimeoutMs = 30000;

// By containment tests on the lower-case extension of the file name (".pdf": "pdf";
// "xls"; "doc", "docx", "dotm", "wpd", "wps", "rtf"), each gated by its setting. The
// automation kinds are tested after PDF and win when an extension names both, as the
// later conversion of the queue would.
DocumentKind documentKind(const std::string& path, bool usePdfFiles, bool useOleAutomation);

// tempDir + "prcs" + window + "_" + results count (6 digits, zero-padded; a longer
// number keeps its last six) + ".txt". A "/" is put after tempDir when it lacks one.
std::string documentCopyName(const std::string& tempDir, int windowNumber, int resultsCount);

// Converts source into the text file dest. False (and no dest) on any failure: no
// converter, a converter that cannot start, ends with a non-zero status or a signal,
// writes nothing, or is killed when timeoutMs run out or *cancel is set (polled every
// 10 ms). pdftotext and soffice are looked for in programDir first, then on PATH.
// LibreOffice runs with a private profile of this process. The copy is written for this
// build's loader: UTF-8 with its mark in the wide build, the system code page without a
// mark in the 8-bit build.
// Where the converters' private folder is made: the process's locked temporary folder,
// so that a killed run leaves no folder of its own that nothing would remove. Until it
// is set (engine-only callers) the folder is made under $TMPDIR.
void setConversionFolderBase(const std::string& dir);

bool convertDocument(DocumentKind kind, const std::string& source, const std::string& dest,
                     const std::string& programDir, int timeoutMs = kConversionTimeoutMs,
                     const std::atomic<bool>* cancel = nullptr);

}  // namespace quillon
