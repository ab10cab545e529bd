// Program switches by exec.
#include "host/system/exec_switch.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "host/system/default_signals.h"
#include "host/system/posix_files.h"
#include "host/system/program_path.h"

namespace corvan {

// Sets the environment, hands the terminal over and execs path.
std::string ExecWithHandOff(const std::string& path, const HandOffBlock& block,
                            TerminalHandover* terminal) {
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
