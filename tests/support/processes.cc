// Starting and stopping helper processes.
#include "support/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace corvan::support {

// fork, a group of its own, the environment, the folder, the log, exec.
pid_t SpawnHelper(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const std::string& log, LogMode mode, int keep_fd, const std::string& folder) {
  // Everything the child needs is made before the fork.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::string log_path = log.empty() ? "/dev/null" : log;
  const int flags = O_WRONLY | O_CREAT | (mode == LogMode::kAppend ? O_APPEND : O_TRUNC);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setpgid(0, 0);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
  unsetenv("TMUX");
  const int out = open(log_path.c_str(), flags, 0644);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  const int null_in = open("/dev/null", O_RDONLY);
  dup2(null_in, STDIN_FILENO);
  if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
  execvp(args[0], args.data());
  _exit(127);
}

// A second's grace for the group to end by itself.
void StopHelper(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-pid, SIGKILL);
  waitpid(pid, &status, 0);
}

}  // namespace corvan::support
