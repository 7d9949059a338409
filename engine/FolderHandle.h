#pragma once
// The folder of the file a scanner opened last, kept open, so that the next file of the
// same folder (the walk hands them over one after another) is opened by its name from
// there instead of looking up its whole path again. The folder is the one that stood at
// its path when the first of its files was opened, as the walk's listing of it was; the
// caller opens by the path itself when a file is not found there (the folder was removed).

#include <string>
#include <string_view>

namespace quillon {

class FolderHandle {
 public:
  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // An open descriptor of folder (kept from the last call, or opened now), or -1.
  int descriptorOf(std::string_view folder);
  // Lets go of the folder kept.
  void forget();

 private:
  std::string folder_;
  int fd_ = -1;
};

}  // namespace quillon
