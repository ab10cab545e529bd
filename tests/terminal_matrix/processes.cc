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

namespace corvan::matrix {

// fork, a group of its own, the environment, the log, exec.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& log, int keep_fd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setpgid(0, 0);
  for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  const int null_in = open("/dev/null", O_RDONLY);
  dup2(null_in, STDIN_FILENO);
  if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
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

// SIGTERM to the group; what is still there a second later gets SIGKILL.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  int status = 0;
  const Clock::time_point end = Clock::now() + milliseconds(1000);
  while (waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  kill(-pid, SIGKILL);
  waitpid(pid, &status, WNOHANG);
  waitpid(pid, &status, 0);
}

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
