// Hidden temporary files in a folder.
#include "host/system/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace corvan {
namespace {

// The permissions a new file gets under the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// mkostemp in the folder, opened as a stdio stream.
std::FILE* CreateTemporaryFile(const std::string& folder, std::string& path) {
  const std::filesystem::path base = folder.empty() ? "." : folder;
  std::string name = (base / ".LPT1-job-XXXXXX").string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  ::fchmod(fd, NewFileMode());
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int saved_errno = errno;
    ::close(fd);
    ::unlink(name.c_str());
    errno = saved_errno;
    return nullptr;
  }
  path = name;
  return file;
}

// fflush, fdatasync, fclose, keeping the first failure's errno.
bool SyncAndClose(std::FILE* file) {
  const bool flushed = std::fflush(file) == 0 && ::fdatasync(fileno(file)) == 0;
  const int saved_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!flushed) errno = saved_errno;
  return flushed && closed;
}

}  // namespace corvan
