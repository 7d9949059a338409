#pragma once
// The searched trees of a job for the replacement stage: which existing files its walk
// takes as found files (a copy must never be written over one of those that is not its
// own source), and whether a real path lies inside a source's tree (in place, a link
// must not lead the write out of it). Size and date filters are left out: a file they
// would skip still counts as searched, which only makes the check stricter.

#include <string>
#include <vector>

#include "engine/JobModel.h"
#include "engine/ReplaceStage.h"
#include "workers/MaskMatcher.h"

namespace quillon {

class SourceTrees : public SearchedTrees {
 public:
  explicit SourceTrees(const std::vector<TSrcFileSelRec>& sources);

  bool isSearchedFile(const std::string& path) const override;
  bool insideSourceTree(const std::string& fullPath, const std::string& realPath) const override;

 private:
  struct Tree {
    std::string root;      // as given, with a trailing "/"
    std::string realRoot;  // links resolved, with a trailing "/" (empty: it is gone)
    bool subDirs = false;
    MaskList include;
    MaskList exclude;
  };
  // The tree whose walk reaches the folder of `path` (lexically or by its real folder).
  bool reaches(const Tree& t, const std::string& folder, const std::string& realFolder) const;
  std::vector<Tree> trees_;
};

}  // namespace quillon
