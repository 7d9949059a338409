#pragma once
// One found-file record: a row of a project's results, appended in the order the files
// finish scanning. Paths are native file names (UTF-8 bytes), kept whole: cutting a path
// or a name to a display width would make the record point at another file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/FileMatchList.h"

namespace quillon {

struct TFoundFileRec {
  std::string fullPath;  // the found file
  std::string textFile;  // the file that was read: the path itself or a converted copy
  std::string destDir;   // destination directory of the queue entry (trailing "/")
  std::string typeName;  // the file type's description, filled when the row is shown
  std::string fileName;  // the file name alone
  int64_t size = 0;      // bytes
  int iconIndex = -1;
  int64_t matchCount = 0;
  int lineCount = 0;        // line records of its matches
  int fileNumber = 0;       // index in the results, and the number in temporary names
  double modifyDate = 0;    // last-write time, days since 1899-12-30
  bool Removed = false;     // hidden from the list, kept in the results
  bool byFileName = false;  // the queue entry's file-name flag
  // Checksum of the file's bytes as they were read (replace modes): the replacement
  // refuses a file whose content changed since, even with its size and time kept.
  bool contentHashTaken = false;
  uint64_t contentHash = 0;
  // Every match the run accepted in the file's text (shared, never changed): the viewers
  // and the replacement stage read them here; files are made from them on demand.
  FileMatchList matches;
};

using TFoundFileList = std::vector<TFoundFileRec>;

}  // namespace quillon
