// corvan-window on an X display of its own (Xvfb) for end-to-end tests:
// starts the window with a command and environment, finds its X window,
// types keys through XTEST (xdotool), takes screenshots (ImageMagick's
// import), asks the window to close as a window manager does, and waits
// for its exit status.
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/graphics/png_snapshot.h"
#include "support/processes.h"
#include "test_files.h"

namespace corvan::testing {

using WindowClock = std::chrono::steady_clock;

// Starts a program in a process group of its own, with extra environment
// entries; its output goes to log, made anew.
inline pid_t SpawnLogged(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, const std::string& log,
                         int keep_fd = -1) {
  return support::SpawnHelper(argv, environment, log, support::LogMode::kTruncate, keep_fd);
}

// Runs a program to its end; its standard output, or nullopt when it fails.
inline std::optional<std::string> Output(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& environment = {}) {
  const pid_t pid = SpawnLogged(argv, environment, "command.log");
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return ReadWholeFile("command.log");
}

// Asks again, every 50 ms, until look gives an answer or the time is up.
template <typename T>
std::optional<T> AwaitFor(std::chrono::milliseconds patience,
                          const std::function<std::optional<T>()>& look) {
  const WindowClock::time_point end = WindowClock::now() + patience;
  for (;;) {
    if (std::optional<T> found = look()) return found;
    if (WindowClock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds{50});
  }
}

class WindowRun {
 public:
  // An X screen on which the window opens at scale 2 (1280x960 in 4:3).
  static constexpr int kScreenWidth = 1400;
  static constexpr int kScreenHeight = 1050;

  // Starts Xvfb, then the window (with its options) running command with
  // environment.
  WindowRun(const std::vector<std::string>& command, const std::vector<std::string>& environment,
            const std::vector<std::string>& options = {}) {
    int number_pipe[2];
    if (pipe(number_pipe) != 0) return;
    const std::string screen =
        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    xvfb_ = SpawnLogged({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                         screen, "-nolisten", "tcp"},
                        {}, "xvfb.log", number_pipe[1]);
    close(number_pipe[1]);
    pollfd ready = {number_pipe[0], POLLIN, 0};
    char text[16] = {};
    if (poll(&ready, 1, 5000) == 1 && read(number_pipe[0], text, sizeof text - 1) > 0) {
      display_ = ":" + std::to_string(std::atoi(text));
    }
    close(number_pipe[0]);
    if (display_.empty()) return;
    std::vector<std::string> argv = {CORVAN_WINDOW_BINARY};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("--");
    argv.insert(argv.end(), command.begin(), command.end());
    std::vector<std::string> entries = environment;
    entries.push_back("DISPLAY=" + display_);
    window_ = SpawnLogged(argv, entries, "window.log");
    window_id_ =
        AwaitFor<std::string>(std::chrono::milliseconds{10000}, [&] {
          return X({"xdotool", "search", "--onlyvisible", "--classname", "^corvan-window$"});
        }).value_or("");
    while (!window_id_.empty() && window_id_.back() == '\n') window_id_.pop_back();
    if (window_id_.find('\n') != std::string::npos) window_id_.clear();
    if (!window_id_.empty()) X({"xdotool", "windowfocus", "--sync", window_id_});
  }

  ~WindowRun() {
    if (window_ > 0 && !exited_) {
      kill(-window_, SIGKILL);
      waitpid(window_, nullptr, 0);
    }
    if (xvfb_ > 0) {
      kill(-xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  bool display_started() const { return !display_.empty(); }
  bool window_found() const { return !window_id_.empty(); }

  // Types keys (xdotool key names) through XTEST into the focused window.
  bool Key(const std::string& keys) {
    return X({"xdotool", "key", "--delay", "60", keys}).has_value();
  }

  // Moves the window to the screen's top-left corner and resizes it, as a
  // window manager would.
  bool Resize(int width, int height) {
    return X({"xdotool", "windowmove", "--sync", window_id_, "0", "0"}) &&
           X({"xdotool", "windowsize", "--sync", window_id_, std::to_string(width),
              std::to_string(height)});
  }

  // A screenshot of the window, or nullopt.
  std::optional<RgbPicture> Screenshot() const {
    if (window_id_.empty() ||
        !X({"import", "-display", display_, "-window", window_id_, "window.png"})) {
      return std::nullopt;
    }
    return ReadPng("window.png");
  }

  // The window's title (_NET_WM_NAME), empty when it has none.
  std::string Title() const {
    Display* display = XOpenDisplay(display_.c_str());
    if (display == nullptr) return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, std::stoul(window_id_),
                           XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
        data != nullptr) {
      title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    XCloseDisplay(display);
    return title;
  }

  // Asks the window to close, as a window manager's close button does.
  void Close() const {
    Display* display = XOpenDisplay(display_.c_str());
    if (display == nullptr) return;
    const ::Window window = std::stoul(window_id_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
  }

  // The window's exit status once it has ended within patience, else -1.
  int ExitStatus(std::chrono::milliseconds patience) {
    const std::optional<int> status = AwaitFor<int>(patience, [&]() -> std::optional<int> {
      int wait_status = 0;
      if (waitpid(window_, &wait_status, WNOHANG) != window_) return std::nullopt;
      exited_ = true;
      return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    });
    return status.value_or(-1);
  }

 private:
  // Runs an X client on the display; its output, or nullopt.
  std::optional<std::string> X(const std::vector<std::string>& argv) const {
    return Output(argv, {"DISPLAY=" + display_});
  }

  pid_t xvfb_ = -1;
  pid_t window_ = -1;
  bool exited_ = false;
  std::string display_;
  std::string window_id_;
};

}  // namespace corvan::testing
