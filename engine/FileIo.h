#pragma once
// Whole-file reading and writing for the loaders and the converters: POSIX calls, errors
// as values. Only regular files are read (a FIFO would block, a device never ends).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ReusableBuffer.h"

namespace quillon::fileio {

enum class OpenResult { Ok, Failed, NotRegular };

// An open regular file, closed on destruction.
// A file's size and modification time as read from its descriptor when it was opened.
struct FileStamp {
  bool taken = false;
  int64_t size = 0;
  int64_t modifySec = 0;
  int modifyNsec = 0;
};

class InputFile {
public:
  explicit InputFile(const std::string& path);
  // The file `name` in the open folder folderFd.
  InputFile(int folderFd, const char* name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  OpenResult result() const { return result_; }
  long long size() const { return size_; }
  // Taken when the open succeeded, before any byte was read.
  const FileStamp& stamp() const { return stamp_; }
  // Reads up to n bytes, retrying after signals; -1 on error, 0 at the end.
  long long read(char* buffer, size_t n);
  // Reads until n bytes or the end; -1 on error.
  long long readFull(char* buffer, size_t n);
  // Back to the first byte, for a second pass; false on error.
  bool rewind();

private:
  void takeOpened();

  int fd_ = -1;
  OpenResult result_ = OpenResult::Failed;
  long long size_ = 0;
  FileStamp stamp_;
};

// The whole file into out (sized once from the file's size). False when it cannot be
// opened or read, or is not a regular file.
bool readWholeFile(const std::string& path, std::string& out);
// The same from an open file, from where it stands to its end.
bool readWholeFile(InputFile& file, std::string& out);

// How readToEnd ended: every byte to the end, a read error, or between() said stop.
enum class ReadEnd { Ok, Failed, Halted };

// Reads an open file from where it stands to its end into buffer, from its first element.
// expectedSize is what the descriptor reported (fstat): the buffer gets room for it and one
// byte more, so that one read brings the whole file and, coming back short, tells that it
// ended there; no second read only to see the end. A file that grew (or reports 0, as /proc
// does) is read on to its real end, the room grown as needed; one that shrank ends early.
// between() is asked after each read that is not the last; false stops the reading.
// *got: the bytes read so far, also when it failed or was halted.
ReadEnd readToEnd(InputFile& file, size_t expectedSize, ReusableBuffer<char>& buffer, size_t* got,
                  const std::function<bool()>& between = {});

// Creates or truncates path and writes data; false on any error.
bool writeWholeFile(const std::string& path, std::string_view data);

// Writes an output file whole or not at all: data goes to a temporary name in the same
// folder, is synced and renamed over path, so a full disk or a kill leaves the old file
// as it was. A link is followed to the file it names; an existing file keeps its
// permissions, a new one gets 0666 less the umask. What exists and is not a regular file
// (a FIFO, a folder, a device) is refused, never opened, so nothing can block. False
// with the reason in *reason on failure.
bool writeFileAtomically(const std::string& path, std::string_view data,
                         std::string* reason = nullptr);

}  // namespace quillon::fileio
