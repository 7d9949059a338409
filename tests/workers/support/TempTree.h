/*
 * Makes a scratch folder with mkdtemp in the constructor and deletes it in the destructor, so that
 * a test can work on real files, links and permissions. Callers check ok() first: when creation
 * fails root_ stays empty, and path("src") would give "/src". The helpers turn a relative name
 * into a full one through path(). lock() records the folders whose rights it takes, and the
 * destructor gives those rights back before it deletes the tree.
 */
#pragma once
// A folder tree made in a temporary folder for one test, removed afterwards.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillon::test {

class TempTree {
 public:
  TempTree() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/quillon-workers-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it gets a writable, zero-ended copy
    // of the template.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) root_ = buf.data();
  }
  ~TempTree() {
    if (root_.empty()) return;
    // Give back any permission a test took away, then remove everything.
    std::error_code ec;
    // Setting 0700 on a folder as it is reached lets the iterator's next step enter it. Links are
    // passed over because chmod would change the folder they point to.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(root_.c_str(), 0700);
    for (const auto& d : lockedDirs_) ::chmod(d.c_str(), 0700);
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  bool ok() const { return !root_.empty(); }
  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }

  std::string dir(const std::string& rel) {
    std::filesystem::create_directories(path(rel));
    return path(rel);
  }
  std::string file(const std::string& rel, const std::string& content = "x") {
    auto p = std::filesystem::path(path(rel)).parent_path();
    std::filesystem::create_directories(p);
    std::ofstream(path(rel), std::ios::binary) << content;
    return path(rel);
  }
  std::string sized(const std::string& rel, size_t bytes) {
    return file(rel, std::string(bytes, 'a'));
  }
  bool link(const std::string& target, const std::string& rel) {
    return ::symlink(target.c_str(), path(rel).c_str()) == 0;
  }
  bool setMtime(const std::string& rel, time_t t) {
    // Both the access and the modification time are set; with AT_SYMLINK_NOFOLLOW a link's own
    // times change, not its target's.
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    return ::utimensat(AT_FDCWD, path(rel).c_str(), ts, AT_SYMLINK_NOFOLLOW) == 0;
  }
  void lock(const std::string& rel) {
    lockedDirs_.push_back(path(rel));
    ::chmod(path(rel).c_str(), 0);
  }
  // The names of a folder in the order the file system lists them.
  std::vector<std::string> listing(const std::string& rel) const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path(rel).c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      ::closedir(d);
    }
    return names;
  }

 private:
  std::string root_;
  std::vector<std::string> lockedDirs_;
};

}  // namespace quillon::test
