/*
 * Answers path questions for the replacement stage by comparing folder names as text. The
 * constructor turns each source with a path into a Tree once. Each query then resolves the links
 * of the asked folder, and reaches tests both spellings against every Tree in turn until one fits.
 * Folders are compared with a trailing "/", so that "/a/b/" does not take in "/a/bc/".
 */
#include "project/SourceTrees.h"

#include <cstdlib>

#include "engine/CodePage.h"
#include "engine/CopyWriter.h"

namespace quillon {
namespace {

std::string withSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

std::string realPathOf(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be freed here. A path that cannot
  // be resolved gives an empty text.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

SourceTrees::SourceTrees(const std::vector<TSrcFileSelRec>& sources) {
  for (const TSrcFileSelRec& src : sources) {
    if (src.SourcePath.empty()) continue;
    Tree t;
    t.root = withSlash(toUtf8(src.SourcePath));
    const std::string real = realPathOf(t.root);
    t.realRoot = real.empty() ? std::string() : withSlash(real);
    // A source of another kind than 'D' covers just its own folder, whatever SubDirs says.
    t.subDirs = src.SourceKind == 'D' && src.SubDirs == 'Y';
    t.include = MaskList(toUtf8(src.IncludeMasks));
    t.exclude = MaskList(toUtf8(src.ExcludeMasks));
    trees_.push_back(std::move(t));
  }
}

bool SourceTrees::reaches(const Tree& t, const std::string& folder,
                          const std::string& realFolder) const {
  auto within = [&](const std::string& f, const std::string& root) {
    return t.subDirs ? startsWith(f, root) : f == root;
  };
  // Without the check for an empty realRoot, a folder and a root that both fail to resolve would
  // compare as equal.
  return within(folder, t.root) || (!t.realRoot.empty() && within(realFolder, t.realRoot));
}

bool SourceTrees::isSearchedFile(const std::string& path) const {
  const std::string folder = withSlash(folderOf(path));
  const std::string realFolder = withSlash(realPathOf(folder));
  const std::string name = nameOf(path);
  for (const Tree& t : trees_) {
    if (!reaches(t, folder, realFolder)) continue;
    if (t.include.matches(name) && !t.exclude.matches(name)) return true;
  }
  return false;
}

bool SourceTrees::insideSourceTree(const std::string& fullPath, const std::string& realPath) const {
  const std::string folder = withSlash(folderOf(fullPath));
  const std::string realFolder = withSlash(realPathOf(folder));
  for (const Tree& t : trees_) {
    if (!reaches(t, folder, realFolder) || t.realRoot.empty()) continue;
    const std::string realFileFolder = withSlash(folderOf(realPath));
    if (t.subDirs ? startsWith(realFileFolder, t.realRoot) : realFileFolder == t.realRoot)
      return true;
  }
  return false;
}

}  // namespace quillon
