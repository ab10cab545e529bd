// Where the running program is, from the kernel's own records: the name it
// was started by (the auxiliary vector) and the file it was loaded from
// (/proc/self/exe).
#include "host/system/program_path.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string_view>

namespace corvan {

// The file /proc names, without the mark of a file that was replaced.
std::string LoadedProgramFile() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string_view name(path, static_cast<size_t>(length));
  constexpr std::string_view kReplacedMark = " (deleted)";
  if (name.ends_with(kReplacedMark)) name.remove_suffix(kReplacedMark.size());
  return std::string(name);
}

// The path the running program was started from, made absolute (the
// folder is the one it started in), so that a file replaced since (an
// upgrade, a rebuild) is found again under its name; else the loaded file.
std::string RunningProgramPath() {
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started != nullptr && *started != '\0') {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(started, error);
    if (!error && access(path.c_str(), X_OK) == 0) return path.lexically_normal().string();
  }
  return LoadedProgramFile();
}

}  // namespace corvan
