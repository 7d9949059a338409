#include "workers/IgnoreRules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace quillon {

namespace {

// An ignore file bigger than this is not read (no real one comes near it).
constexpr size_t kMaxIgnoreFileBytes = 1 << 20;

bool classMatches(std::string_view cls, unsigned char c) {
  if (cls == "alnum") return std::isalnum(c);
  if (cls == "alpha") return std::isalpha(c);
  if (cls == "blank") return c == ' ' || c == '\t';
  if (cls == "cntrl") return std::iscntrl(c);
  if (cls == "digit") return std::isdigit(c);
  if (cls == "graph") return std::isgraph(c);
  if (cls == "lower") return std::islower(c);
  if (cls == "print") return std::isprint(c);
  if (cls == "punct") return std::ispunct(c);
  if (cls == "space") return std::isspace(c);
  if (cls == "upper") return std::isupper(c);
  if (cls == "xdigit") return std::isxdigit(c);
  return false;
}

// A bracket set at p[pi] == '['; sets *next past it. False for a set without its "]".
bool bracketMatches(std::string_view p, size_t pi, unsigned char c, size_t* next, bool* ok) {
  size_t j = pi + 1;
  bool negate = false;
  if (j < p.size() && (p[j] == '!' || p[j] == '^')) {
    negate = true;
    ++j;
  }
  bool matched = false;
  bool first = true;
  while (j < p.size() && (first || p[j] != ']')) {
    first = false;
    if (p[j] == '[' && j + 1 < p.size() && p[j + 1] == ':') {
      const size_t end = p.find(":]", j + 2);
      if (end != std::string_view::npos) {
        matched = matched || classMatches(p.substr(j + 2, end - j - 2), c);
        j = end + 2;
        continue;
      }
    }
    unsigned char lo = static_cast<unsigned char>(p[j]);
    if (lo == '\\' && j + 1 < p.size()) lo = static_cast<unsigned char>(p[++j]);
    ++j;
    if (j + 1 < p.size() && p[j] == '-' && p[j + 1] != ']') {
      unsigned char hi = static_cast<unsigned char>(p[j + 1]);
      j += 2;
      if (hi == '\\' && j < p.size()) hi = static_cast<unsigned char>(p[j++]);
      if (lo <= c && c <= hi) matched = true;
    } else if (c == lo) {
      matched = true;
    }
  }
  *ok = j < p.size();
  *next = j + 1;
  return matched != negate;
}

bool matchFrom(std::string_view p, size_t pi, std::string_view t, size_t ti) {
  while (pi < p.size()) {
    const char c = p[pi];
    if (c == '*') {
      size_t q = pi;
      while (q < p.size() && p[q] == '*') ++q;
      const bool wholePart =
          q - pi >= 2 && (pi == 0 || p[pi - 1] == '/') && (q == p.size() || p[q] == '/');
      if (wholePart) {
        if (q == p.size()) return true;  // "x/**": everything below
        // "**/": no folder, or any number of them.
        if (matchFrom(p, q + 1, t, ti)) return true;
        for (size_t k = ti; k < t.size(); ++k)
          if (t[k] == '/' && matchFrom(p, q + 1, t, k + 1)) return true;
        return false;
      }
      // Any other run of stars is one star: anything but "/".
      for (size_t k = ti;; ++k) {
        if (matchFrom(p, q, t, k)) return true;
        if (k == t.size() || t[k] == '/') return false;
      }
    }
    if (ti >= t.size()) return false;
    if (c == '?') {
      if (t[ti] == '/') return false;
    } else if (c == '[') {
      if (t[ti] == '/') return false;
      size_t next = 0;
      bool closed = false;
      const bool in = bracketMatches(p, pi, static_cast<unsigned char>(t[ti]), &next, &closed);
      if (!closed) return false;  // a broken set matches nothing, as in git
      if (!in) return false;
      pi = next;
      ++ti;
      continue;
    } else if (c == '\\') {
      if (pi + 1 >= p.size() || t[ti] != p[pi + 1]) return false;
      ++pi;
    } else if (t[ti] != c) {
      return false;
    }
    ++pi;
    ++ti;
  }
  return ti == t.size();
}

// Trailing blanks go unless the last one is escaped with a backslash.
std::string_view trimTrailingBlanks(std::string_view line) {
  size_t end = line.size();
  while (end > 0 && line[end - 1] == ' ') {
    size_t slashes = 0;
    for (size_t k = end - 1; k > 0 && line[k - 1] == '\\'; --k) ++slashes;
    if (slashes % 2 == 1) break;
    --end;
  }
  return line.substr(0, end);
}

bool readSmallFileAt(int dirFd, const char* name, std::string& out) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<size_t>(st.st_size) <= kMaxIgnoreFileBytes;
  char buf[8192];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > kMaxIgnoreFileBytes) ok = false;
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool wildMatch(std::string_view pattern, std::string_view text) {
  return matchFrom(pattern, 0, text, 0);
}

IgnoreFile::IgnoreFile(std::string_view text) {
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    line = trimTrailingBlanks(line);
    if (line.empty()) continue;
    Rule r;
    if (line[0] == '!') {
      r.negate = true;
      line.remove_prefix(1);
    } else if (line.size() >= 2 && line[0] == '\\' && (line[1] == '!' || line[1] == '#')) {
      line.remove_prefix(1);
    }
    if (!line.empty() && line.back() == '/') {
      r.dirOnly = true;
      line.remove_suffix(1);
    }
    if (line.empty()) continue;
    r.anchored = line.find('/') != std::string_view::npos;
    if (line[0] == '/') line.remove_prefix(1);
    if (line.empty()) continue;
    r.pattern = std::string(line);
    rules_.push_back(std::move(r));
  }
}

IgnoreFile::Verdict IgnoreFile::match(std::string_view relPath, std::string_view name,
                                      bool isDir) const {
  for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
    if (it->dirOnly && !isDir) continue;
    if (wildMatch(it->pattern, it->anchored ? relPath : name))
      return it->negate ? Verdict::Keep : Verdict::Ignore;
  }
  return Verdict::None;
}

IgnoreStack::Ptr IgnoreStack::enter(const Ptr& parent, const std::string& dir, int dirFd) {
  std::string ignoreText, gitignoreText;
  readSmallFileAt(dirFd, ".ignore", ignoreText);
  readSmallFileAt(dirFd, ".gitignore", gitignoreText);
  IgnoreFile ignore(ignoreText), gitignore(gitignoreText);
  if (ignore.empty() && gitignore.empty()) return parent;
  auto s = std::make_shared<IgnoreStack>();
  s->parent_ = parent;
  s->base_ = dir;
  s->ignore_ = std::move(ignore);
  s->gitignore_ = std::move(gitignore);
  return s;
}

IgnoreStack::Ptr IgnoreStack::forRoot(const std::string& rootDir) {
  // The folders above the root, nearest first, up to the one that holds ".git".
  std::vector<std::string> above;
  std::string dir = rootDir;
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  bool inRepository = false;
  {
    struct stat st {};
    inRepository = ::stat((dir + "/.git").c_str(), &st) == 0;
  }
  while (!inRepository && !dir.empty()) {
    const size_t cut = dir.rfind('/');
    if (cut == std::string::npos) break;
    dir.resize(cut);
    const std::string folder = dir.empty() ? "/" : dir + "/";
    above.push_back(folder);
    struct stat st {};
    inRepository = ::stat((folder + ".git").c_str(), &st) == 0;
  }
  Ptr stack;
  if (!inRepository) return stack;
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    const int fd = ::open(it->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    stack = enter(stack, *it, fd);
    ::close(fd);
  }
  return stack;
}

bool IgnoreStack::ignored(const Ptr& stack, const std::string& dir, std::string_view name,
                          bool isDir) {
  for (const IgnoreStack* s = stack.get(); s; s = s->parent_.get()) {
    if (dir.compare(0, s->base_.size(), s->base_) != 0) continue;  // not below it
    const std::string rel = dir.substr(s->base_.size()) + std::string(name);
    for (const IgnoreFile* f : {&s->ignore_, &s->gitignore_}) {
      const IgnoreFile::Verdict v = f->match(rel, name, isDir);
      if (v != IgnoreFile::Verdict::None) return v == IgnoreFile::Verdict::Ignore;
    }
  }
  return false;
}

}  // namespace quillon
