// Running a program in a pseudo-terminal read back through libvterm.
#include "pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {
namespace {

constexpr int kRows = 25;
// A pause in the output this long lets the screen be looked at.
constexpr milliseconds kSettle{1};
constexpr int kColumns = 80;

// Sends the emulator's answers (device attributes and the like) back to
// the program, as a terminal would.
void AnswerProgram(const char* bytes, size_t length, void* user) {
  const int master = *static_cast<int*>(user);
  while (length > 0) {
    const ssize_t put = write(master, bytes, length);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes += put;
    length -= static_cast<size_t>(put);
  }
}

// The environment of the child: the caller's without the program's own
// variables and a multiplexer's marks, a plain UTF-8 terminal, then the
// settings asked for.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (text.starts_with("CORVAN_") || text.starts_with("TMUX") || text.starts_with("TERM=") ||
        text.starts_with("LANG=") || text.starts_with("LC_") || text.starts_with("LESS")) {
      continue;
    }
    environment.emplace_back(text);
  }
  environment.emplace_back("TERM=xterm-256color");
  environment.emplace_back("LANG=C.UTF-8");
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

// Pointers to the strings, ending in a null pointer, as exec wants them.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// Starts the program on the slave side of a new pseudo-terminal.
PtyProcess::PtyProcess(const Launch& launch) {
  std::vector<std::string> argv = launch.argv;
  std::vector<std::string> environment = ChildEnvironment(launch.environment);
  std::vector<char*> argv_pointers = Pointers(argv);
  std::vector<char*> environment_pointers = Pointers(environment);
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (!launch.folder.empty() && chdir(launch.folder.c_str()) != 0) _exit(126);
    execve(argv_pointers[0], argv_pointers.data(), environment_pointers.data());
    _exit(127);
  }
  if (pid_ < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  vterm_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, AnswerProgram, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
}

PtyProcess::~PtyProcess() {
  Stop();
  if (master_ >= 0) close(master_);
  if (vterm_ != nullptr) vterm_free(vterm_);
}

// Terminates the program if it still runs.
void PtyProcess::Stop() {
  if (pid_ <= 0 || exited_) return;
  kill(pid_, SIGTERM);
  if (WaitForExit(milliseconds(2000)) == -1 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
  }
}

// Reads everything available, waiting up to timeout for the first bytes.
bool PtyProcess::Pump(milliseconds timeout) {
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      output_.push_back({Clock::now(), std::string(buffer, static_cast<size_t>(got))});
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) {
      if (!output_.empty()) output_.back().cpu_ns = CpuNs();
      return true;
    }
    return false;  // end of file or EIO: the program has gone
  }
}

// Watches the screen until the text shows.
std::optional<Clock::time_point> PtyProcess::WaitForText(std::string_view text,
                                                         milliseconds patience) {
  return WaitForAnyText({std::string(text)}, patience);
}

// Reads as the output comes, without stopping to look at the screen, and
// looks once the program has paused: so the time of the piece that
// completed the screen is when it arrived, whatever parsing costs.
std::optional<Clock::time_point> PtyProcess::WaitForAnyText(const std::vector<std::string>& texts,
                                                            milliseconds patience) {
  const auto shows = [&] {
    const std::string screen = ScreenText();
    for (const std::string& text : texts) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  };
  const Clock::time_point give_up = Clock::now() + patience;
  for (;;) {
    if (shows()) return output_.back().time;
    const auto left = std::chrono::duration_cast<milliseconds>(give_up - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    bool open = Pump(left);
    for (size_t pieces = 0; open && pieces != output_.size();) {
      pieces = output_.size();
      open = Pump(kSettle);
    }
    if (!open) return shows() ? std::optional(output_.back().time) : std::nullopt;
  }
}

// Pumps until a quiet spell.
void PtyProcess::WaitForQuiet(milliseconds quiet, milliseconds patience) {
  const Clock::time_point give_up = Clock::now() + patience;
  while (Clock::now() < give_up) {
    const size_t pieces = output_.size();
    if (!Pump(quiet)) return;
    if (output_.size() == pieces) return;
  }
}

// Writes the keys to the terminal.
void PtyProcess::Type(std::string_view keys) { AnswerProgram(keys.data(), keys.size(), &master_); }

// The screen's rows as UTF-8 text, each row ended by a line feed, once
// the emulator has read all the output so far.
std::string PtyProcess::ScreenText() {
  for (; parsed_ < output_.size(); ++parsed_) {
    vterm_input_write(vterm_, output_[parsed_].bytes.data(), output_[parsed_].bytes.size());
  }
  std::string text;
  char row[kColumns * 4 + 1];
  for (int r = 0; r < kRows; ++r) {
    const VTermRect rect = {r, r + 1, 0, kColumns};
    const size_t length = vterm_screen_get_text(screen_, row, sizeof row - 1, rect);
    text.append(row, length);
    text += '\n';
  }
  return text;
}

// utime and stime from /proc/PID/stat, fields 14 and 15.
long PtyProcess::CpuTicks() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t end_of_name = stat.rfind(')');
  if (end_of_name == std::string::npos) return -1;
  std::istringstream fields(stat.substr(end_of_name + 2));
  std::string field;
  long user = 0, system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::atol(field.c_str());
    if (index == 15) {
      system = std::atol(field.c_str());
      return user + system;
    }
  }
  return -1;
}

// The first field of /proc/PID/schedstat: time spent on a processor.
long long PtyProcess::CpuNs() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/schedstat");
  long long on_cpu_ns = -1;
  file >> on_cpu_ns;
  return on_cpu_ns;
}

long PtyProcess::PeakMemoryKb() const { return ProcStatusKb(pid_, "VmHWM"); }

// Reaps the program once it has ended.
int PtyProcess::WaitForExit(milliseconds patience) {
  if (exited_) return exit_status_;
  const Clock::time_point give_up = Clock::now() + patience;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exited_ = true;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_status_;
    }
    if (Clock::now() >= give_up) return -1;
    Pump(milliseconds(20));
  }
}

// Reads "Field:   N kB" from /proc/PID/status.
long ProcStatusKb(pid_t pid, std::string_view field) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return std::atol(line.c_str() + field.size() + 1);
    }
  }
  return -1;
}

}  // namespace bench
