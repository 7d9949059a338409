// Prints the MIME type that the desktop's database gives each file by its content alone,
// so that a test can check the magic of an installed type; one line per file.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QMimeDatabase db;
  for (int i = 1; i < argc; ++i) {
    const QMimeType type =
        db.mimeTypeForFile(QString::fromLocal8Bit(argv[i]), QMimeDatabase::MatchContent);
    // A database without the default type gives an invalid one: "-", so lines stay lines.
    std::printf("%s\n", type.isValid() ? type.name().toUtf8().constData() : "-");
  }
  return 0;
}
