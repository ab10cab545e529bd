// forkpty with the window's cell and pixel size, and the hang-up.
#include "window/pty_child.h"

#include <langinfo.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "window/cell_colours.h"
#include "window/terminal_screen.h"

namespace corvan::window {

// The child's environment is set here, before the fork: the window's
// own threads make anything but exec unsafe in the child.
bool PtyChild::Start(const std::vector<std::string>& argv, std::string& error) {
  setenv("TERM", kTerm, 1);
  // The window decodes sixel images; it shows each where the program puts it.
  setenv("CORVAN_GRAPHICS", "sixel", 1);
  for (const char* name : {"LINES", "COLUMNS", "TMUX", "STY", "COLORTERM", "KITTY_WINDOW_ID"}) {
    unsetenv(name);
  }
  // The window is a UTF-8 terminal: a locale that is not UTF-8 would make
  // the program send its plain-ASCII stand-ins for the PC glyphs.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    unsetenv("LC_ALL");
    setenv("LC_CTYPE", "C.UTF-8", 1);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  size.ws_xpixel = kWidth;
  size.ws_ypixel = kHeight;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  if (pid_ == 0) {
    signal(SIGPIPE, SIG_DFL);
    execvp(args[0], args.data());
    const char* reason = std::strerror(errno);
    const char* pieces[] = {"corvan-window: cannot start ", args[0], ": ", reason, "\n"};
    for (const char* piece : pieces) {
      [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, piece, std::strlen(piece));
    }
    _exit(127);
  }
  return true;
}

PtyChild::~PtyChild() { Close(); }

void PtyChild::Write(std::string_view bytes) const {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void PtyChild::HangUp() const {
  if (pid_ > 0) kill(-pid_, SIGHUP);
}

void PtyChild::Close() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

int PtyChild::Wait() const {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

std::string DefaultCommand() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = self.parent_path() / "corvan";
    if (access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return "corvan";
}

}  // namespace corvan::window
