// Running a program in a pseudo-terminal read back through libvterm.
#include "support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "console/cp437.h"

extern char** environ;

namespace corvan {
namespace pty {
namespace {

// A pause in the output this long lets the screen be looked at.
constexpr milliseconds kSettle{1};

// The sequences that leave the alternate screen.
constexpr std::array<std::string_view, 3> kLeaveAlternate = {"\x1b[?1049l", "\x1b[?1047l",
                                                             "\x1b[?47l"};

// Pointers to the strings, ending in a null pointer, as exec wants them.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Writes all of bytes to fd, waiting while it is full; false on an error.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      pollfd writable{fd, POLLOUT, 0};
      poll(&writable, 1, -1);
      continue;
    }
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

}  // namespace

// A cell libvterm left empty shows a space.
char32_t ScreenShot::Char(int row, int column) const {
  const uint32_t ch = At(row, column).chars[0];
  return ch == 0 ? U' ' : static_cast<char32_t>(ch);
}

// Every cell's character in UTF-8, a line feed after each row.
std::string ScreenShot::Text() const {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) AppendUtf8(Char(row, column), text);
    text += '\n';
  }
  return text;
}

// Looks for any cell that is not a space.
bool ScreenShot::HasVisibleText() const {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (Char(row, column) != U' ') return true;
    }
  }
  return false;
}

// The inherited entries kept, then each setting in place of its name's entry.
std::vector<std::string> EnvironmentWith(const std::function<bool(std::string_view)>& drop,
                                         const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    if (!drop(variable.substr(0, variable.find('=')))) environment.emplace_back(variable);
  }
  for (const std::string& setting : settings) {
    const std::string prefix = setting.substr(0, setting.find('=') + 1);
    std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
    environment.push_back(setting);
  }
  return environment;
}

// utime and stime, fields 14 and 15 of /proc/PID/stat; the fields after the
// command name (which may hold spaces) start at "state", field 3.
std::optional<long long> ProcessorTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const size_t end_of_name = line.rfind(')');
  if (end_of_name == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(end_of_name + 2));
  std::string field;
  long long utime = 0;
  for (int number = 3; fields >> field; ++number) {
    if (number == 14) utime = std::stoll(field);
    if (number == 15) return utime + std::stoll(field);
  }
  return std::nullopt;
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

// An emulator of the given size with the alternate screen and UTF-8 on.
PtyTerminal::PtyTerminal(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &PtyTerminal::OnTerminalOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  callbacks_.settermprop = &PtyTerminal::OnTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

// Kills and reaps a program that still runs.
PtyTerminal::~PtyTerminal() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

// Everything the child needs is prepared before the fork.
bool PtyTerminal::Start(const Launch& launch) {
  int rows = 0;
  int columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  std::vector<std::string> argv = launch.argv;
  std::vector<std::string> environment = launch.environment;
  const std::vector<char*> argv_pointers = Pointers(argv);
  const std::vector<char*> environment_pointers = Pointers(environment);
  const HangUpSignal hang_up = launch.hang_up;
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    if (hang_up == HangUpSignal::kIgnored) signal(SIGHUP, SIG_IGN);
    if (hang_up == HangUpSignal::kBlocked) {
      sigset_t hang_up_only;
      sigemptyset(&hang_up_only);
      sigaddset(&hang_up_only, SIGHUP);
      sigprocmask(SIG_BLOCK, &hang_up_only, nullptr);
    }
    if (!launch.folder.empty() && chdir(launch.folder.c_str()) != 0) _exit(126);
    execve(argv_pointers[0], argv_pointers.data(), environment_pointers.data());
    _exit(127);
  }
  if (pid_ < 0) return false;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

// One read into a new piece.
bool PtyTerminal::ReadPiece() {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      output_.push_back({Clock::now(), std::string(buffer, static_cast<size_t>(got))});
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return false;
    output_ended_ = true;  // end of file or EIO: every slave descriptor is closed
    return false;
  }
}

// One poll, then one read if output is waiting.
size_t PtyTerminal::ReadOnce(milliseconds timeout) {
  if (master_ < 0 || output_ended_) return 0;
  pollfd ready{master_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return 0;
  return ReadPiece() ? output_.back().bytes.size() : 0;
}

// Drains the terminal, then notes the program's processor time on the
// last piece.
bool PtyTerminal::ReadAvailable(milliseconds timeout) {
  if (master_ < 0 || output_ended_) return false;
  pollfd ready{master_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return true;
  while (ReadPiece()) {
  }
  if (output_ended_) return false;
  if (!output_.empty()) output_.back().cpu_ns = CpuNs();
  return true;
}

// Feeds the unread pieces to the emulator, a shot of the alternate screen
// taken on the way out of it.
void PtyTerminal::CatchUp() {
  for (; parsed_ < output_.size(); ++parsed_) {
    held_back_.append(output_[parsed_].bytes);
    std::string_view rest = held_back_;
    for (;;) {
      size_t first = std::string_view::npos;
      size_t length = 0;
      for (std::string_view sequence : kLeaveAlternate) {
        const size_t at = rest.find(sequence);
        if (at < first) {
          first = at;
          length = sequence.size();
        }
      }
      if (first == std::string_view::npos) break;
      Write(rest.substr(0, first));
      if (alternate_screen_) alternate_screen_at_exit_ = Shot();
      Write(rest.substr(first, length));
      rest.remove_prefix(first + length);
    }
    // A sequence cut off by the read stays back until the rest arrives.
    size_t keep = 0;
    const size_t escape = rest.rfind('\x1b');
    if (escape != std::string_view::npos) {
      const std::string_view tail = rest.substr(escape);
      for (std::string_view sequence : kLeaveAlternate) {
        if (tail.size() < sequence.size() && sequence.starts_with(tail)) keep = tail.size();
      }
    }
    Write(rest.substr(0, rest.size() - keep));
    held_back_ = std::string(rest.substr(rest.size() - keep));
  }
}

std::optional<Clock::time_point> PtyTerminal::WaitForAnyText(const std::vector<std::string>& texts,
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
    bool open = ReadAvailable(left);
    for (size_t pieces = 0; open && pieces != output_.size();) {
      pieces = output_.size();
      open = ReadAvailable(kSettle);
    }
    if (!open) return shows() ? std::optional(output_.back().time) : std::nullopt;
  }
}

// Reads until a read waits quiet for nothing.
void PtyTerminal::WaitForQuiet(milliseconds quiet, milliseconds patience) {
  const Clock::time_point give_up = Clock::now() + patience;
  while (Clock::now() < give_up) {
    const size_t pieces = output_.size();
    if (!ReadAvailable(quiet)) return;
    if (output_.size() == pieces) return;
  }
}

// Keys go in as the user types them.
bool PtyTerminal::Type(std::string_view keys) { return WriteAll(master_, keys); }

// A named key, as the emulator encodes it.
void PtyTerminal::Press(VTermKey key) { vterm_keyboard_key(vterm_, key, VTERM_MOD_NONE); }

// A character key, as the emulator encodes it.
void PtyTerminal::Press(char32_t character) {
  vterm_keyboard_unichar(vterm_, static_cast<uint32_t>(character), VTERM_MOD_NONE);
}

// The kernel's window size first, then the emulator's.
bool PtyTerminal::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) return false;
  vterm_set_size(vterm_, rows, columns);
  return true;
}

// libvterm keeps one screen for both.
void PtyTerminal::WithoutAlternateScreen() { vterm_screen_enable_altscreen(screen_, 0); }

// The program sees a hang-up; no more output can come.
void PtyTerminal::CloseTerminal() {
  close(master_);
  master_ = -1;
  output_ended_ = true;
}

// Copies every cell, the cursor and its visibility.
ScreenShot PtyTerminal::Shot() const {
  ScreenShot shot;
  vterm_get_size(vterm_, &shot.rows, &shot.columns);
  shot.cells.resize(static_cast<size_t>(shot.rows * shot.columns));
  for (int row = 0; row < shot.rows; ++row) {
    for (int column = 0; column < shot.columns; ++column) {
      vterm_screen_get_cell(screen_, VTermPos{row, column},
                            &shot.cells[static_cast<size_t>(row * shot.columns + column)]);
    }
  }
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &shot.cursor);
  shot.cursor_visible = cursor_visible_;
  return shot;
}

// Each row through libvterm's own text reading, ended by a line feed.
std::string PtyTerminal::ScreenText() {
  CatchUp();
  int rows = 0;
  int columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  std::vector<char> row(static_cast<size_t>(columns) * 4 + 1);
  for (int r = 0; r < rows; ++r) {
    const VTermRect rect = {r, r + 1, 0, columns};
    const size_t length = vterm_screen_get_text(screen_, row.data(), row.size() - 1, rect);
    text.append(row.data(), length);
    text += '\n';
  }
  return text;
}

// Reaps the program without waiting when it has ended.
bool PtyTerminal::Exited() {
  if (reaped_) return true;
  if (pid_ <= 0) return false;
  if (waitpid(pid_, &wait_status_, WNOHANG) == pid_) reaped_ = true;
  return reaped_;
}

// Reads on while the program ends, so that it never waits on a full terminal.
void PtyTerminal::Stop(milliseconds grace) {
  if (pid_ <= 0 || Exited()) return;
  kill(pid_, SIGTERM);
  const Clock::time_point give_up = Clock::now() + grace;
  while (!Exited() && Clock::now() < give_up) {
    if (!ReadAvailable(milliseconds(20))) usleep(20000);
  }
  if (Exited()) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &wait_status_, 0);
  reaped_ = true;
}

long PtyTerminal::CpuTicks() const { return static_cast<long>(ProcessorTicks(pid_).value_or(-1)); }

// The first field of /proc/PID/schedstat: time spent on a processor.
long long PtyTerminal::CpuNs() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/schedstat");
  long long on_cpu_ns = -1;
  file >> on_cpu_ns;
  return on_cpu_ns;
}

// Hands output to the emulator.
void PtyTerminal::Write(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vterm_, bytes.data(), bytes.size());
}

// Answers the emulator gives (to status queries) go back to the program.
void PtyTerminal::OnTerminalOutput(const char* bytes, size_t length, void* user) {
  auto* terminal = static_cast<PtyTerminal*>(user);
  if (terminal->answers_held_ || terminal->master_ < 0) return;
  WriteAll(terminal->master_, std::string_view(bytes, length));
}

// Follows the alternate screen and the cursor's visibility.
int PtyTerminal::OnTermProp(VTermProp property, VTermValue* value, void* user) {
  auto* terminal = static_cast<PtyTerminal*>(user);
  if (property == VTERM_PROP_ALTSCREEN) terminal->alternate_screen_ = value->boolean != 0;
  if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursor_visible_ = value->boolean != 0;
  return 1;
}

}  // namespace pty
}  // namespace corvan
