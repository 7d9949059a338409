#pragma once
// Text copies of PDF, word-processor and spreadsheet documents, made by converters
// started with an argument vector (never a shell) and killed when their time runs out.

#include <atomic>
#include <string>

namespace quillon {

enum class DocumentKind { None, WordProcessor, Spreadsheet, Pdf };

inline constexpr int kConversionTimeoutMs = 30000;

// By containment tests on the lower-case extension, as the queue decides.
DocumentKind documentKind(const std::string& path, bool usePdfFiles, bool useOleAutomation);

// tempDir + "prcs" + window + "_" + results count (6 digits) + ".txt".
std::string documentCopyName(const std::string& tempDir, int windowNumber, int resultsCount);

// Converts source into the text file dest. False (and no dest) on any failure.
bool convertDocument(DocumentKind kind, const std::string& source, const std::string& dest,
                     const std::string& programDir, int timeoutMs = kConversionTimeoutMs,
                     const std::atomic<bool>* cancel = nullptr);

}  // namespace quillon
