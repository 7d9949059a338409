#include "engine/Documents.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/ByteOrderMarks.h"
#include "engine/ChildProcess.h"
#include "engine/CodePage.h"
#include "engine/FileIo.h"
#include "engine/Formats.h"
#include "engine/TextUtil.h"

namespace quillon {
namespace {

constexpr int kCopyNumberDigits = 6;

// Converter programs and the LibreOffice filters. Excel's "current platform text" is
// tab-separated; the Calc filter options are: separator 9 (tab), quote 34 (only where a
// field needs it: option 7 "quote all text cells" false), UTF-8 (76), first line 1.
constexpr const char* kPdfProgram = "pdftotext";
constexpr const char* kOfficeProgram = "soffice";
constexpr const char* kWriterTextFilter = "txt:Text (encoded):UTF8";
constexpr const char* kCalcTextFilter = "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false";

// The extension of the path's last name (from its last dot), lower-cased into room;
// empty when the name has no dot. Asked for every file of a run, so it costs no
// allocation for the extensions that fit the room.
class LowerExtension {
 public:
  explicit LowerExtension(std::string_view path) {
    size_t i = path.size();
    while (i > 0 && path[i - 1] != '/' && path[i - 1] != '.') --i;
    if (i == 0 || path[i - 1] != '.') return;
    const std::string_view ext = path.substr(i - 1);
    char* out = ext.size() <= sizeof(room_) ? room_ : (long_.resize(ext.size()), long_.data());
    for (size_t k = 0; k < ext.size(); ++k) {
      const char c = ext[k];
      out[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    text_ = std::string_view(out, ext.size());
  }
  LowerExtension(const LowerExtension&) = delete;
  LowerExtension& operator=(const LowerExtension&) = delete;

  bool empty() const { return text_.empty(); }
  bool contains(std::string_view word) const { return text_.find(word) != std::string_view::npos; }

 private:
  char room_[32];
  std::string long_;
  std::string_view text_;
};

std::mutex gBaseMutex;
std::string gBase;  // guarded by gBaseMutex

// A per-process folder (mode 0700) for LibreOffice's profile and the converters' output,
// so that nothing else can place files where a conversion reads them. It is made inside
// the base given by setConversionFolderBase (the locked per-process temporary folder,
// which the next start sweeps when a killed run left it), else under $TMPDIR.
class PrivateFolder {
 public:
  static PrivateFolder& instance() {
    static PrivateFolder folder;
    return folder;
  }
  // The folder for the base in use, made when first asked for (or when the base changed).
  std::string path() {
    std::lock_guard lock(mutex_);
    std::string base;
    {
      std::lock_guard baseLock(gBaseMutex);
      base = gBase;
    }
    if (base.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      base = tmp && *tmp == '/' ? tmp : "/tmp";
    }
    // Made again when the base changed or someone cleaned the folder away meanwhile.
    struct stat st {};
    if (base != base_ || path_.empty() || ::lstat(path_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      removeFolder();
      base_ = base;
      std::string tmpl = withTrailingSlash(base) + "quillon-convert-XXXXXX";
      if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    return path_;
  }
  // A fresh empty folder inside for one conversion; empty on failure.
  std::string makeWorkDir() {
    const std::string folder = path();
    if (folder.empty()) return {};
    std::string tmpl = folder + "/job-XXXXXX";
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }

 private:
  PrivateFolder() = default;
  ~PrivateFolder() { removeFolder(); }
  void removeFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    path_.clear();
  }
  std::mutex mutex_;
  std::string base_;  // guarded by mutex_
  std::string path_;  // guarded by mutex_
};

class WorkDir {
 public:
  WorkDir() : path_(PrivateFolder::instance().makeWorkDir()) {}
  ~WorkDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string fileUrl(const std::string& absolutePath) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolutePath) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url.push_back(static_cast<char>(c));
    } else {
      url.push_back('%');
      url.push_back(hex[c >> 4]);
      url.push_back(hex[c & 15]);
    }
  }
  return url;
}

// An absolute path never starts with '-', so no converter can take a name for an option.
std::string absolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return {};
  return (cwd / path).string();
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The one regular file a converter wrote into its empty work folder.
std::string singleOutput(const std::string& dir) {
  std::string found;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string p = dir + "/" + name;
    if (isRegularFile(p)) {
      found = found.empty() ? p : std::string();  // more than one: ambiguous
      if (found.empty()) break;
    }
  }
  ::closedir(d);
  return found;
}

// The converters write UTF-8. The copy is written so that the loader of this build reads
// it right whatever the code page: the wide build gets UTF-8 with its mark (detected by
// the mark), the 8-bit build the text in the system code page without a mark (read as
// the bytes stand, like the search texts).
bool writeCopy(const std::string& utf8Output, const std::string& dest) {
  std::string data;
  if (!fileio::readWholeFile(utf8Output, data)) return false;
  std::string_view body = data;
  if (startsWithMark(body, kUtf8Mark)) body.remove_prefix(kUtf8Mark.size());
  std::string copy;
  if constexpr (kWideBuild) {
    copy.reserve(body.size() + 3);
    copy = kUtf8Mark;
    copy.append(body);
  } else {
    copy = systemCodePageIsUtf8() ? std::string(body) : encodeCodePage(utf8ToUtf16(body));
  }
  // Written beside dest and renamed, so that dest never exists half-written.
  const std::string partial = dest + ".partial";
  if (!fileio::writeWholeFile(partial, copy) || ::rename(partial.c_str(), dest.c_str()) != 0) {
    ::unlink(partial.c_str());
    return false;
  }
  return true;
}

bool convertPdf(const std::string& source, const std::string& dest, const std::string& programDir,
                int timeoutMs, const std::atomic<bool>* cancel) {
  const std::string exe = findProgram(kPdfProgram, programDir);
  if (exe.empty()) return false;
  WorkDir work;
  if (work.path().empty()) return false;
  const std::string out = work.path() + "/text.txt";
  const ChildResult r = runChild({exe, "-q", "-enc", "UTF-8", source, out}, timeoutMs, cancel);
  return r.succeeded() && isRegularFile(out) && writeCopy(out, dest);
}

bool convertOffice(DocumentKind kind, const std::string& source, const std::string& dest,
                   const std::string& programDir, int timeoutMs, const std::atomic<bool>* cancel) {
  const std::string exe = findProgram(kOfficeProgram, programDir);
  if (exe.empty()) return false;
  const std::string folder = PrivateFolder::instance().path();
  if (folder.empty()) return false;
  // One LibreOffice at a time on the private profile: a second one would hand its
  // request to the first and end at once. Waiting for the turn counts against the
  // time-out and ends on cancel.
  static std::timed_mutex officeMutex;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock lock(officeMutex, std::defer_lock);
  while (!lock.try_lock_for(std::chrono::milliseconds(kChildPollMs))) {
    if ((cancel && cancel->load()) || std::chrono::steady_clock::now() >= deadline) return false;
  }
  const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
  const std::string profile = folder + "/profile";
  ::unlink((profile + "/.lock").c_str());  // left by a killed run; nobody else uses it
  WorkDir work;
  if (work.path().empty()) return false;
  const ChildResult r =
      runChild({exe, "-env:UserInstallation=" + fileUrl(profile), "--headless", "--invisible",
                "--norestore", "--nologo", "--nodefault", "--nolockcheck", "--convert-to",
                kind == DocumentKind::Spreadsheet ? kCalcTextFilter : kWriterTextFilter, "--outdir",
                work.path(), source},
               std::max(left, 1), cancel);
  if (!r.succeeded()) return false;
  const std::string out = singleOutput(work.path());
  return !out.empty() && writeCopy(out, dest);
}

}  // namespace

void setConversionFolderBase(const std::string& dir) {
  std::lock_guard lock(gBaseMutex);
  gBase = dir;
}

DocumentKind documentKind(const std::string& path, bool usePdfFiles, bool useOleAutomation) {
  if (!usePdfFiles && !useOleAutomation) return DocumentKind::None;
  const LowerExtension ext(path);
  if (ext.empty()) return DocumentKind::None;
  DocumentKind kind = DocumentKind::None;
  if (usePdfFiles && ext.contains("pdf")) kind = DocumentKind::Pdf;
  // The queue tries the automation converters after the PDF one, so theirs is the copy
  // that stays when an extension names both.
  if (useOleAutomation) {
    if (ext.contains("xls")) {
      kind = DocumentKind::Spreadsheet;
    } else {
      for (const char* w : {"doc", "docx", "dotm", "wpd", "wps", "rtf"})
        if (ext.contains(w)) kind = DocumentKind::WordProcessor;
    }
  }
  return kind;
}

std::string documentCopyName(const std::string& tempDir, int windowNumber, int resultsCount) {
  const std::string digits = lastDigits(resultsCount < 0 ? 0 : resultsCount, kCopyNumberDigits);
  return withTrailingSlash(tempDir) + "prcs" + std::to_string(windowNumber) + "_" + digits + ".txt";
}

bool convertDocument(DocumentKind kind, const std::string& source, const std::string& dest,
                     const std::string& programDir, int timeoutMs,
                     const std::atomic<bool>* cancel) {
  ::unlink(dest.c_str());  // a failed conversion leaves no copy, not an old one
  if (kind == DocumentKind::None || dest.empty() || (cancel && cancel->load())) return false;
  const std::string src = absolutePath(source);
  if (src.empty() || !isRegularFile(src) || ::access(src.c_str(), R_OK) != 0) return false;
  bool ok = false;
  try {
    if (kind == DocumentKind::Pdf)
      ok = convertPdf(src, dest, programDir, timeoutMs, cancel);
    else
      ok = convertOffice(kind, src, dest, programDir, timeoutMs, cancel);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) ::unlink(dest.c_str());
  return ok;
}

}  // namespace quillon
