// Starting, waiting for and stopping the matrix's helper processes.
#include "terminal_matrix/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/processes.h"

namespace corvan::matrix {

// The shared helper start, its log added to.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& log, int keep_fd) {
  return support::SpawnHelper(argv, environment, log, support::LogMode::kAppend, keep_fd);
}

// Polls for the end; a run past the timeout is stopped and counts as failed.
bool RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& log, milliseconds timeout) {
  const pid_t pid = Spawn(argv, environment, log);
  if (pid < 0) return false;
  const Clock::time_point end = Clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > end) {
      Stop(pid);
      return false;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The shared helper stop.
void Stop(pid_t pid) { support::StopHelper(pid); }

// Looks through PATH's folders.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "/usr/bin:/bin" : path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace corvan::matrix
