#pragma once
// A QTemporaryDir that also removes names which are not valid UTF-8 (a test's "caf\xe9.txt").
// QTemporaryDir removes through QString paths, and such a name does not come back to the
// same bytes, so the folder stayed behind in /tmp after every run of the test.

#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

namespace quillon::test {

class TempDir : public QTemporaryDir {
 public:
  using QTemporaryDir::QTemporaryDir;
  ~TempDir() {
    if (!isValid() || !autoRemove()) return;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path()).toStdString()), ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace quillon::test
