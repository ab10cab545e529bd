// xterm.js with its image add-on in headless Chromium, the terminal of
// VS Code and of web terminals: web/run.mjs shows the program's output in
// a page through a pseudo-terminal (web/bridge.py) and takes keys and
// screenshots as commands, one a line, on a pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "terminal_matrix/processes.h"
#include "terminal_matrix/terminal_window.h"

namespace corvan::matrix {
namespace {

namespace fs = std::filesystem;

// How long the browser may take to start, and a command to be done.
constexpr int kStartPatience_ms = 60000;
constexpr int kCommandPatience_ms = 20000;

class BrowserWindow : public TerminalWindow {
 public:
  explicit BrowserWindow(std::string folder) : folder_(std::move(folder)) {}
  ~BrowserWindow() override {
    if (to_driver_ >= 0) close(to_driver_);
    if (from_driver_ >= 0) close(from_driver_);
    Stop(driver_);
  }

  // The driver runs the command in the page and says when it is ready,
  // with the cell size the page's font gives, rounded as the terminal
  // reports it, and the pixels of its text area of 80x25 cells (a cell is
  // as wide as the font's advance, 8.43 pixels for its 14-pixel font).
  std::string Start(const std::vector<std::string>& command,
                    const std::vector<std::string>& environment) override {
    const std::string web = CORVAN_MATRIX_WEB;
    if (!fs::exists(web + "/node_modules/@xterm/addon-image")) {
      return "the web parts are missing from " + web +
             " (the terminal_matrix_web test installs them with npm ci)";
    }
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return "no pipe";
    driver_ = fork();
    if (driver_ == 0) {
      setpgid(0, 0);
      for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
      setenv("TERM", "xterm-256color", 1);
      setenv("HOME", (folder_ + "/home").c_str(), 1);
      dup2(to_child[0], STDIN_FILENO);
      dup2(from_child[1], STDOUT_FILENO);
      const int log =
          open((folder_ + "/terminal.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(log, STDERR_FILENO);
      close(to_child[1]);
      close(from_child[0]);
      std::vector<std::string> argv = {"node", web + "/run.mjs"};
      argv.insert(argv.end(), command.begin(), command.end());
      std::vector<char*> args;
      for (std::string& arg : argv) args.push_back(arg.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_driver_ = to_child[1];
    from_driver_ = from_child[0];
    signal(SIGPIPE, SIG_IGN);
    const std::string ready = ReadLine(kStartPatience_ms);
    if (!ready.starts_with("ready ")) {
      return "the browser did not start: " + ready + " " + ReadText(folder_ + "/terminal.log");
    }
    int width = 0, height = 0, screen_width = 0, screen_height = 0;
    if (std::sscanf(ready.c_str(), "ready %d %d %d %d", &width, &height, &screen_width,
                    &screen_height) != 4) {
      return "no cell size: " + ready;
    }
    cell_ = {width, height};
    screen_ = {screen_width, screen_height};
    return "";
  }

  std::optional<RgbPicture> Screenshot() override {
    const std::string path = folder_ + "/screen.png";
    if (!Command("shot " + path)) return std::nullopt;
    return ReadPng(path);
  }

  bool Type(const std::string& key) override {
    return Command("key " + (key == "space" ? "Space" : key));
  }

  std::vector<std::pair<int, int>> CellSizes() const override { return {cell_}; }
  std::vector<std::pair<int, int>> ScreenSizes() const override { return {screen_}; }

  std::string Logs() const override {
    return "browser: " + ReadText(folder_ + "/terminal.log").substr(0, 3000);
  }

 private:
  // Sends a command and waits for its answer; true when it is "ok".
  bool Command(const std::string& command) {
    const std::string line = command + "\n";
    if (write(to_driver_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return false;
    return ReadLine(kCommandPatience_ms) == "ok";
  }

  // The next line from the driver, without its end; empty after the time.
  std::string ReadLine(int patience_ms) {
    const Clock::time_point end = Clock::now() + milliseconds(patience_ms);
    for (;;) {
      if (const size_t at = pending_.find('\n'); at != std::string::npos) {
        std::string line = pending_.substr(0, at);
        pending_.erase(0, at + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
      pollfd ready = {from_driver_, POLLIN, 0};
      if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) != 1) return "";
      char buffer[4096];
      const ssize_t got = read(from_driver_, buffer, sizeof buffer);
      if (got <= 0) return "";
      pending_.append(buffer, static_cast<size_t>(got));
    }
  }

  std::string folder_;
  pid_t driver_ = -1;
  int to_driver_ = -1;
  int from_driver_ = -1;
  std::string pending_;
  std::pair<int, int> cell_ = {8, 16};
  std::pair<int, int> screen_ = {640, 400};
};

}  // namespace

std::unique_ptr<TerminalWindow> MakeBrowserWindow(const std::string& folder) {
  return std::make_unique<BrowserWindow>(folder);
}

}  // namespace corvan::matrix
