// Files of the current folder through POSIX calls.
#include "host/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/read_ahead.h"

namespace corvan {
namespace {

// The error of the last failed call.
FileError LastError() { return FileError{DosErrorCode(errno), std::strerror(errno)}; }

// Compares two names ignoring ASCII case.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The names in the current folder.
std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(".")) {
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

class PosixFile : public OpenFile {
 public:
  // A file opened only for reading is read ahead in large blocks.
  PosixFile(int fd, std::string name, bool read_ahead)
      : fd_(fd), name_(std::move(name)), read_ahead_(read_ahead) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  const std::string& name() const override { return name_; }

  bool Size(int64_t& size_bytes, FileError& error) override {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return (error = LastError(), false);
    size_bytes = info.st_size;
    return true;
  }

  // Reads until the buffer is full or the file ends, small reads of a
  // file read in sequence from the block read ahead.
  bool ReadAt(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read,
              FileError& error) override {
    if (!read_ahead_) return ReadDirect(offset, buffer, bytes_read, error);
    return ahead_.ReadAt(offset, buffer, bytes_read, error,
                         [this](int64_t at, std::span<uint8_t> into, size_t& got, FileError& why) {
                           return ReadDirect(at, into, got, why);
                         });
  }

  // Reads from the file itself until the buffer is full or the file ends.
  bool ReadDirect(int64_t offset, std::span<uint8_t> buffer, size_t& bytes_read,
                  FileError& error) {
    bytes_read = 0;
    while (bytes_read < buffer.size()) {
      const ssize_t got = pread(fd_, buffer.data() + bytes_read, buffer.size() - bytes_read,
                                offset + static_cast<int64_t>(bytes_read));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return (error = LastError(), false);
      if (got == 0) break;
      bytes_read += static_cast<size_t>(got);
    }
    return true;
  }

  // One write of all the bytes; a short write is a failure.
  bool WriteAt(int64_t offset, std::span<const uint8_t> bytes, FileError& error) override {
    ssize_t put;
    do {
      put = pwrite(fd_, bytes.data(), bytes.size(), offset);
    } while (put < 0 && errno == EINTR);
    if (put < 0) return (error = LastError(), false);
    if (static_cast<size_t>(put) != bytes.size()) {
      error = FileError{31, "short write (disk full?)"};
      return false;
    }
    return true;
  }

  bool Close(FileError& error) override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return (error = LastError(), false);
    return true;
  }

 private:
  int fd_;
  std::string name_;
  bool read_ahead_;
  ReadAhead ahead_;
};

}  // namespace

// Picks the exact name, else the first case-insensitive match in byte order.
std::string MatchName(std::string_view name, std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  for (const std::string& entry : names) {
    if (entry == name) return entry;
  }
  for (const std::string& entry : names) {
    if (SameIgnoringCase(entry, name)) return entry;
  }
  return {};
}

// The name in the current folder that name stands for.
std::string FindInFolder(std::string_view name) { return MatchName(name, FolderNames()); }

// Maps errno values to the DOS codes the program reports.
int16_t DosErrorCode(int error_number) {
  switch (error_number) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return 5;
    default:
      return 31;
  }
}

// Finds the file ignoring case and opens it as asked.
std::unique_ptr<OpenFile> PosixFiles::Open(std::string_view name, FileAccess access,
                                           FileError& error) {
  std::string found = FindInFolder(name);
  const bool update = access == FileAccess::kUpdate;
  if (found.empty()) {
    if (!update) {
      error = FileError{2, std::strerror(ENOENT)};
      return nullptr;
    }
    found = std::string(name);
  }
  const int flags = O_CLOEXEC | (update ? O_RDWR | O_CREAT : O_RDONLY);
  int fd;
  do {
    fd = ::open(found.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = LastError();
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    error = FileError{DosErrorCode(EISDIR), std::strerror(EISDIR)};
    ::close(fd);
    return nullptr;
  }
  if (update) {
    int locked;
    do {
      locked = flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      error = LastError();
      ::close(fd);
      return nullptr;
    }
  }
  return std::make_unique<PosixFile>(fd, std::move(found), !update);
}

}  // namespace corvan
