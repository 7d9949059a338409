// The matches file of one processed file: its line records as a text list, written
// record by record.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "engine/Formats.h"
#include "engine/LineRecordWalk.h"
#include "engine/MatchRecords.h"
#include "engine/TextListForm.h"

namespace quillon {

namespace {

constexpr size_t kWriteBuffer = size_t(1) << 20;

// A text list written as it is made (in the form of TextListForm.h); opened at the first
// piece, so no records leave no file.
class TextListWriter {
 public:
  explicit TextListWriter(std::string path) : path_(std::move(path)) {}
  ~TextListWriter() {
    if (fd_ >= 0) ::close(fd_);
  }
  void put(TStringView piece) {
    if (failed_) return;
    if (fd_ < 0) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd_ < 0) {
        failed_ = true;
        return;
      }
      buf_.append(kTextListMark);
    }
    appendTextListText(buf_, piece);
    if (buf_.size() >= kWriteBuffer) flush();
  }
  bool opened() const { return fd_ >= 0; }
  void finish() {
    flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // A list cut short must not be read as whole.
  void discard() {
    finish();
    ::unlink(path_.c_str());
  }

 private:
  void flush() {
    size_t done = 0;
    while (!failed_ && done < buf_.size()) {
      const ssize_t w = ::write(fd_, buf_.data() + done, buf_.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) failed_ = true;
      else done += size_t(w);
    }
    buf_.clear();
  }
  std::string path_;
  int fd_ = -1;
  bool failed_ = false;
  std::string buf_;
};

}  // namespace

std::string matchesFileName(const std::string& tempDir, int windowNumber, int fileNumber) {
  // Like the rule position files: a folder given without its trailing "/" still gets one.
  const std::string dir = tempDir.empty() || tempDir.back() == '/' ? tempDir : tempDir + "/";
  return dir + "matches" + std::to_string(windowNumber) + "_" +
         formatByCode(fileNumber, "NNNNNN") + ".tmp";
}

int writeMatchesFile(const std::string& tempDir, int windowNumber, int fileNumber, TStringView text,
                     const std::vector<MatchEntry>& matches, StopFlag stop) {
  const std::string path = matchesFileName(tempDir, windowNumber, fileNumber);
  TextListWriter out(path);
  int records = 0;
  bool whole = false;
  try {
    static const TString kLineEnd = T("\r\n");
    LineRecordWalk walk(text, matches, stop);
    whole = walk.run([&](TStringView piece, bool recordEnds) {
      out.put(piece);
      if (recordEnds) {
        out.put(kLineEnd);
        ++records;
      }
    });
  } catch (const std::bad_alloc&) {
    whole = false;
  }
  if (!whole) {
    out.discard();
    return -1;
  }
  out.finish();
  if (records == 0) ::unlink(path.c_str());  // a file from an earlier run of this number must not show
  return records;
}

}  // namespace quillon
