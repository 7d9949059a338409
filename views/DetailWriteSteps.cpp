/*
 * Splits a save and a print into a part that can still be dropped and a part that cannot. Saving
 * turns the marked copy into bytes in prepare and touches the file in commit; printing only
 * remembers the copy in prepare and paints it in commit. Commit counts on a prepare that returned
 * true.
 */
#include "views/DetailWriteSteps.h"

#include <QByteArray>
#include <QPrinter>
#include <QTextDocument>
#include <optional>

#include "views/RichTextSave.h"

namespace quillon {
namespace {

class SaveSteps : public DetailWriter::Steps {
 public:
  explicit SaveSteps(QString fileName) : fileName_(std::move(fileName)) {}
  bool prepare(const QTextDocument& marked, QString* error) override {
    data_ = textDocumentBytes(marked, fileName_, error);
    return data_.has_value();
  }
  // Dereferencing data_ unchecked relies on that order: without bytes, prepare returns false.
  bool commit(QString* error) override { return writeTextFileBytes(fileName_, *data_, error); }

 private:
  QString fileName_;
  std::optional<QByteArray> data_;
};

class PrintSteps : public DetailWriter::Steps {
 public:
  explicit PrintSteps(std::shared_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
  bool prepare(const QTextDocument& marked, QString*) override {
    marked_ = &marked;
    return true;
  }
  bool commit(QString* error) override {
    marked_->print(printer_.get());
    // QTextDocument::print returns nothing, so a failure is read from the printer's state
    // afterwards.
    if (printer_->printerState() == QPrinter::Error) {
      *error = QStringLiteral("The text could not be printed.");
      return false;
    }
    return true;
  }

 private:
  std::shared_ptr<QPrinter> printer_;
  const QTextDocument* marked_ = nullptr;  // lives until the write's end
};

}  // namespace

std::unique_ptr<DetailWriter::Steps> detailSaveSteps(const QString& fileName) {
  return std::make_unique<SaveSteps>(fileName);
}

std::unique_ptr<DetailWriter::Steps> detailPrintSteps(std::shared_ptr<QPrinter> printer) {
  return std::make_unique<PrintSteps>(std::move(printer));
}

}  // namespace quillon
