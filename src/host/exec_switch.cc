// Program switches by exec.
#include "host/exec_switch.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/posix_files.h"

namespace corvan {

// Reads the running program's path from /proc.
std::string RunningProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<size_t>(length));
}

// Sets the environment, hands the terminal over and execs path.
std::string ExecWithHandOff(const std::string& path, const HandOffBlock& block,
                            TerminalHost* terminal) {
  if (setenv(kHandOffVariable, FormatHandOff(block).c_str(), 1) != 0) return std::strerror(errno);
  const std::string launcher = RunningProgramPath();
  if (!launcher.empty() && setenv(kLauncherVariable, launcher.c_str(), 1) != 0) {
    return std::strerror(errno);
  }
  if (terminal != nullptr) terminal->HandOver();
  const std::string name = path.substr(path.find_last_of('/') + 1);
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  execv(path.c_str(), argv);
  const int error_number = errno;
  if (terminal != nullptr) terminal->TakeBack();
  return std::strerror(error_number);
}

// Finds the program file in the current folder and execs it.
std::string ExecSwitch::SwitchProgram(const std::string& program_file, const HandOffBlock& block) {
  const std::string found = FindInFolder(program_file);
  if (found.empty()) return std::strerror(ENOENT);
  return ExecWithHandOff("./" + found, block, terminal_);
}

}  // namespace corvan
