#pragma once
// The four exports of the found-file list: names, full paths, a detailed table and CSV.
// Removed records are left out. The files are the build's text lists
// (engine/TextListForm.h), as its project files are.

#include <QString>
#include <QStringList>

#include "project/ResultRecord.h"

namespace quillon {

enum class ExportKind { NamesOnly, FullPaths, Detailed, Csv };

// The caption of the export's menu item.
QString exportMenuText(ExportKind kind);
// The save dialog's filter ("Caption|pattern|..." pairs).
QString exportFilter(ExportKind kind);
// A name without extension gets ".txt" (CSV: ".csv").
QString withExportExtension(const QString& name, ExportKind kind);

// Column widths of the detailed list.
inline constexpr int kDetailPathWidth = 60;
inline constexpr int kDetailTypeWidth = 20;
inline constexpr int kDetailSizeWidth = 10;
inline constexpr int kDetailDateWidth = 14;
inline constexpr int kDetailCountWidth = 10;
inline constexpr int kDetailCountHeadingWidth = 12;

QString detailedHeading();
QString detailedLine(const TFoundFileRec& rec);
inline constexpr char kCsvHeading[] = "File Name;File Type;Size;Modify Date;Match Count;";
QString csvLine(const TFoundFileRec& rec);

QStringList exportLines(const TFoundFileList& results, ExportKind kind);

// Writes the lines to fileName (through a temporary file renamed over it, so a failed
// write leaves an old file whole). On failure false, with the message in *error.
bool writeExportLines(const QStringList& lines, const QString& fileName, QString* error);
bool writeExport(const TFoundFileList& results, ExportKind kind, const QString& fileName,
                 QString* error);

}  // namespace quillon
