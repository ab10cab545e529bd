// Hidden temporary files in a folder, and naming them when finished.
#include "host/system/temporary_file.h"

#include <fcntl.h>
#include <stdio.h>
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
std::FILE* CreateTemporaryFile(const std::string& folder, std::string& path,
                               std::string_view stem) {
  const std::filesystem::path base = folder.empty() ? "." : folder;
  std::string name = (base / ("." + std::string(stem) + "-XXXXXX")).string();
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

// renameat2 with RENAME_NOREPLACE, else link and unlink.
bool NameFinishedFile(const std::string& from, const std::string& to, bool replace) {
  if (replace) return std::rename(from.c_str(), to.c_str()) == 0;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// The temporary is named after the finished file, in its folder.
bool WriteFileWhole(const std::string& path, const std::function<bool(std::FILE*)>& write,
                    Durability durability) {
  const std::filesystem::path target(path);
  std::string temporary;
  std::FILE* file =
      CreateTemporaryFile(target.parent_path().string(), temporary, target.filename().string());
  if (file == nullptr) return false;
  bool ok = write(file);
  int failure = ok ? 0 : errno;
  const bool closed =
      durability == Durability::kSynced ? SyncAndClose(file) : std::fclose(file) == 0;
  if (ok && !closed) {
    ok = false;
    failure = errno;
  }
  if (ok && !NameFinishedFile(temporary, path, /*replace=*/true)) {
    ok = false;
    failure = errno;
  }
  if (ok) return true;
  ::unlink(temporary.c_str());
  errno = failure;
  return false;
}

}  // namespace corvan
