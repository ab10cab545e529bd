// Files of the current folder through POSIX calls.
#include "host/system/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/system/read_ahead.h"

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

// How long to sleep between two tries for a lock held by another program.
constexpr int kLockRetryMs = 50;

// Sleeps for a number of milliseconds.
void SleepMs(int delay_ms) {
  timespec delay{delay_ms / 1000, static_cast<long>(delay_ms % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

// True when another program holds a lock that a lock attempt ran into.
bool HeldElsewhere(int error_number) {
  return error_number == EWOULDBLOCK || error_number == EAGAIN || error_number == EACCES;
}

// Takes a write lock on the whole file as a record lock of this open file
// (an OFD lock), which meets the fcntl and lockf locks of other programs as
// well as their OFD locks. A file system without record locks is left to
// flock alone: only a lock held elsewhere counts as a failure.
bool TryRecordLock(int fd, int& error_number) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  error_number = errno;
  return !HeldElsewhere(error_number) && error_number != EINTR;
}

// Takes the exclusive lock, flock and a record lock both, so that a
// program using either kind is kept out and keeps this one out; tries
// again for up to wait_ms while another program holds one of them; false
// with error set when they cannot be had.
bool LockExclusively(int fd, int wait_ms, FileError& error) {
  bool have_flock = false;
  for (int waited_ms = 0;; waited_ms += kLockRetryMs) {
    int error_number = 0;
    if (!have_flock) {
      have_flock = flock(fd, LOCK_EX | LOCK_NB) == 0;
      if (!have_flock) error_number = errno;
    }
    if (have_flock && TryRecordLock(fd, error_number)) return true;
    if (error_number == EINTR) continue;
    if (!HeldElsewhere(error_number)) return (errno = error_number, error = LastError(), false);
    if (waited_ms >= wait_ms) {
      error = FileError{DosErrorCode(EWOULDBLOCK), "locked by another program"};
      return false;
    }
    SleepMs(kLockRetryMs);
  }
}

class PosixFile : public OpenFile {
 public:
  // A file that cannot seek (a FIFO, a device) is read in sequence; a file
  // opened only for reading is read ahead in large blocks.
  PosixFile(int fd, std::string name, bool regular, bool sequential, bool read_ahead)
      : fd_(fd),
        name_(std::move(name)),
        regular_(regular),
        sequential_(sequential),
        read_ahead_(read_ahead) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  const std::string& name() const override { return name_; }
  bool Regular() const override { return regular_; }

  bool Size(int64_t& size_bytes, FileError& error) override {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return (error = LastError(), false);
    size_bytes = info.st_size;
    return true;
  }

  // Reads until the buffer is full or the file ends, small reads of a file
  // opened only for reading from the block read ahead. A file read in
  // sequence gives what it holds now: no writer, or nothing waiting in a
  // FIFO, is its end, so a read never blocks.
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
                  FileError& error) const {
    bytes_read = 0;
    while (bytes_read < buffer.size()) {
      uint8_t* into = buffer.data() + bytes_read;
      const size_t room = buffer.size() - bytes_read;
      const ssize_t got = sequential_
                              ? ::read(fd_, into, room)
                              : pread(fd_, into, room, offset + static_cast<int64_t>(bytes_read));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && sequential_ && errno == EAGAIN) break;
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
  bool regular_;
  bool sequential_;
  bool read_ahead_;
  ReadAhead ahead_;
};

}  // namespace

// Every entry's name, read until the end or the first error.
std::vector<std::string> NamesIn(const std::filesystem::path& folder, std::error_code& error) {
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(entry->path().filename().string());
  }
  return names;
}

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
  // Never blocks: a FIFO without a writer opens at once (and reads as
  // empty), and so does a device that would wait for a carrier.
  const int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (update ? O_RDWR | O_CREAT : O_RDONLY);
  int fd;
  do {
    fd = ::open(found.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = LastError();
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? FileError{DosErrorCode(EISDIR), std::strerror(EISDIR)}
                                  : LastError();
    ::close(fd);
    return nullptr;
  }
  if (update && !LockExclusively(fd, lock_wait_ms_, error)) {
    ::close(fd);
    return nullptr;
  }
  const bool sequential = !update && !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode);
  return std::make_unique<PosixFile>(fd, std::move(found), S_ISREG(info.st_mode), sequential,
                                     !update);
}

}  // namespace corvan
