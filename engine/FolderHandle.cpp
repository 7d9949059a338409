#include "engine/FolderHandle.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/LongPath.h"

namespace quillon {

FolderHandle::~FolderHandle() { forget(); }

int FolderHandle::descriptorOf(std::string_view folder) {
  if (fd_ >= 0 && folder == folder_) return fd_;
  forget();
  if (folder.empty()) return -1;
  folder_.assign(folder);
  // O_PATH: the folder is only a place to open names from; deep folders too.
  fd_ = openAnyLength(folder_, O_PATH | O_DIRECTORY);
  if (fd_ < 0) folder_.clear();
  return fd_;
}

void FolderHandle::forget() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  folder_.clear();
}

}  // namespace quillon
