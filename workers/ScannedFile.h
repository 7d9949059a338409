#pragma once
// What a scanner makes of one found file, by value: nothing is read back from a worker
// afterwards.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/FileMatchList.h"
#include "engine/QText.h"
#include "workers/FoundFile.h"

namespace quillon {

struct ScannedFile {
  WorkItem item;
  std::string textFile;  // the file whose text was read: the path or its text copy
  // The found file as it stood just before it was read: a later change (even one made
  // while it was being read) then shows as a different size or time.
  bool statted = false;
  int64_t size = 0;
  int64_t modifySec = 0;
  int modifyNsec = 0;
  // Replace modes: the checksum of its bytes, taken as they are read for the search (of a
  // document, before its copy is made): it is of exactly the bytes that were searched.
  bool contentHashTaken = false;
  uint64_t contentHash = 0;
  bool readFailed = false;  // "Can not reading file ..." for this file
  std::string readFailReason;  // our words for why, when we have them (memory)
  int64_t matchTotal = 0;
  int lineRecordCount = 0;
  bool stopRunRequested = false;
  FileMatchList matches;  // every accepted match (null without any)
  TString words;          // extracted words and lines of this file, CR LF after each
  TString lines;
  // What the sink's prepare() made of it on the scanner's thread, for its commit().
  std::shared_ptr<void> sinkData;
};

// "Can not reading file \"<path>\"." (with a reason: "... \"<path>\" (<reason>).")
TString readErrorText(const std::string& path, const std::string& reason = {});

}  // namespace quillon
