#pragma once
// The rules of .gitignore and .ignore files, as git reads them: "#" comments, "!" to keep
// again, a trailing "/" for folders only, a "/" at the start or inside to anchor a pattern
// to the file's folder (else it matches a name at any depth), "*", "?", "[...]" (with "!"
// or "^", ranges and [:class:]) that never match "/", and "**" for any number of folders.
// Names compare byte for byte, with case. The last matching rule of a file decides; a
// deeper folder's files come before those above it, and ".ignore" before ".gitignore".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// "*" "?" "[...]" "**" against a path whose parts are separated by "/".
bool wildMatch(std::string_view pattern, std::string_view text);

class IgnoreFile {
 public:
  enum class Verdict { None, Ignore, Keep };

  IgnoreFile() = default;
  explicit IgnoreFile(std::string_view text);
  bool empty() const { return rules_.empty(); }
  // relPath: the entry's path below the file's folder ("sub/a.o"); name: its last part.
  Verdict match(std::string_view relPath, std::string_view name, bool isDir) const;

 private:
  struct Rule {
    std::string pattern;
    bool negate = false;
    bool dirOnly = false;
    bool anchored = false;  // matched against the relative path, not the name
  };
  std::vector<Rule> rules_;
};

// The ignore files in force in one folder of a walk: its own and those of the folders
// above it, shared by the folders below.
class IgnoreStack {
 public:
  using Ptr = std::shared_ptr<const IgnoreStack>;

  // The stack for a walk's first folder: the ignore files of the folders above it up to
  // the top of its repository (a folder holding ".git"), when it lies inside one.
  static Ptr forRoot(const std::string& rootDir);
  // The stack inside dir (with a trailing "/"), open as dirFd: parent plus dir's own
  // files; parent itself when dir has none.
  static Ptr enter(const Ptr& parent, const std::string& dir, int dirFd);

  // Whether the entry name of folder dir (with a trailing "/") is left out.
  static bool ignored(const Ptr& stack, const std::string& dir, std::string_view name, bool isDir);

 private:
  Ptr parent_;
  std::string base_;  // the folder of these files, with a trailing "/"
  IgnoreFile ignore_;
  IgnoreFile gitignore_;
};

}  // namespace quillon
