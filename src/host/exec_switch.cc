// Program switches by exec.
#include "host/exec_switch.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "host/default_signals.h"
#include "host/posix_files.h"

namespace corvan {

// The path the running program was started from, made absolute (the
// folder is the one it started in), so that a file replaced since (an
// upgrade, a rebuild) is found again under its name; else the file /proc
// names, without the mark of a file that was replaced.
std::string RunningProgramPath() {
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started != nullptr && *started != '\0') {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(started, error);
    if (!error && access(path.c_str(), X_OK) == 0) return path.lexically_normal().string();
  }
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string_view name(path, static_cast<size_t>(length));
  constexpr std::string_view kReplacedMark = " (deleted)";
  if (name.ends_with(kReplacedMark)) name.remove_suffix(kReplacedMark.size());
  return std::string(name);
}

// Sets the environment, hands the terminal over and execs path.
std::string ExecWithHandOff(const std::string& path, const HandOffBlock& block,
                            TerminalHost* terminal) {
  if (setenv(kHandOffVariable, FormatHandOff(block).c_str(), 1) != 0) return std::strerror(errno);
  if (terminal != nullptr) terminal->HandOver();
  const std::string name = path.substr(path.find_last_of('/') + 1);
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  int error_number;
  {
    DefaultSignalsForExec default_signals;
    default_signals.Unblock();
    execv(path.c_str(), argv);
    error_number = errno;
  }
  if (terminal != nullptr) terminal->TakeBack();
  return std::strerror(error_number);
}

// Finds the program file in the current folder and execs it, leaving it
// the path to hand back to.
std::string ExecSwitch::SwitchProgram(const std::string& program_file, const HandOffBlock& block) {
  const std::string found = FindInFolder(program_file);
  if (found.empty()) return std::strerror(ENOENT);
  const std::string launcher = RunningProgramPath();
  if (!launcher.empty() && setenv(kLauncherVariable, launcher.c_str(), 1) != 0) {
    return std::strerror(errno);
  }
  return ExecWithHandOff("./" + found, block, terminal_);
}

}  // namespace corvan
