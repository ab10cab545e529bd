// Terminals on an X display of their own (Xvfb): xterm acting as a VT340,
// mlterm, kitty on Mesa's software renderer, Konsole. Keys go in through
// the XTEST extension (xdotool), screenshots come from ImageMagick.
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "terminal_matrix/processes.h"
#include "terminal_matrix/terminal_window.h"

namespace corvan::matrix {
namespace {

// A bitmap font with the PC's 8x14 cells.
constexpr const char* kTerminus14 = "-xos4-terminus-medium-r-normal--14-140-72-72-c-80-iso10646-1";
// The display's size: room for 80x25 cells of any font used here.
constexpr const char* kScreenSize = "1280x1024x24";
// The part of the display a screenshot takes.
constexpr const char* kShotArea = "1100x700+0+0";

// The terminal's command line around the command it runs, the extra
// environment it needs and the cell sizes its font gives.
struct XTerminalSetup {
  std::vector<std::string> argv;
  std::vector<std::string> environment;
  std::vector<std::pair<int, int>> cells;
  std::pair<int, int> origin = {0, 0};
};

// How each terminal is started: 80x25 cells at the display's top-left
// corner, no scroll bar, padding as small as the terminal allows.
XTerminalSetup SetupFor(const std::string& name, const std::string& folder,
                        const std::vector<std::string>& command) {
  XTerminalSetup setup;
  if (name == "xterm") {
    setup.argv = {"xterm", "-ti", "vt340", "-geometry", "80x25+0+0", "-bw",
                  "0",     "-b",  "0",     "-fn",       kTerminus14, "-e"};
    setup.cells = {{8, 14}};
  } else if (name == "mlterm") {
    setup.argv = {"mlterm", "--type=xft", "-w", "14", "-g", "80x25+0+0", "--sb=false", "-e"};
    setup.cells = {{8, 16}};
    setup.origin = {2, 2};
  } else if (name == "kitty") {
    setup.argv = {"kitty",
                  "--config",
                  "NONE",
                  "-o",
                  "font_size=10.5",
                  "-o",
                  "initial_window_width=80c",
                  "-o",
                  "initial_window_height=25c",
                  "-o",
                  "window_padding_width=0",
                  "-o",
                  "remember_window_size=no",
                  "-o",
                  "placement_strategy=top-left",
                  "-o",
                  "enable_audio_bell=no",
                  "-o",
                  "sync_to_monitor=no",
                  "--"};
    setup.environment = {"LIBGL_ALWAYS_SOFTWARE=1"};
    setup.cells = {{8, 20}};
  } else if (name == "konsole") {
    setup.argv = {"konsole",
                  "--separate",
                  "--nofork",
                  "--hide-menubar",
                  "--hide-tabbar",
                  "-p",
                  "TerminalColumns=80",
                  "-p",
                  "TerminalRows=25",
                  "-p",
                  "TerminalMargin=0",
                  "-p",
                  "ScrollBarPosition=2",
                  "-e"};
    setup.environment = {"QT_QPA_PLATFORM=xcb", "LIBGL_ALWAYS_SOFTWARE=1"};
    setup.cells = {{9, 19}};
  }
  // Settings of the user's own stay out: a home of the test's own.
  setup.environment.push_back("HOME=" + folder + "/home");
  setup.environment.push_back("XDG_CONFIG_HOME=" + folder + "/home/.config");
  setup.argv.insert(setup.argv.end(), command.begin(), command.end());
  return setup;
}

class XWindow : public TerminalWindow {
 public:
  XWindow(std::string name, std::string folder)
      : name_(std::move(name)), folder_(std::move(folder)) {}
  ~XWindow() override {
    Stop(terminal_);
    Stop(display_);
  }

  // The display first, on the number Xvfb picks, then the terminal.
  std::string Start(const std::vector<std::string>& command,
                    const std::vector<std::string>& environment) override {
    int number_pipe[2];
    if (pipe(number_pipe) != 0) return "no pipe";
    display_ = Spawn({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                      kScreenSize, "-nolisten", "tcp"},
                     {}, folder_ + "/xvfb.log", number_pipe[1]);
    close(number_pipe[1]);
    pollfd ready = {number_pipe[0], POLLIN, 0};
    char text[16] = {};
    if (poll(&ready, 1, 20000) == 1 && read(number_pipe[0], text, sizeof text - 1) > 0) {
      display_name_ = ":" + std::to_string(std::atoi(text));
    }
    close(number_pipe[0]);
    if (display_name_.empty())
      return "the X display (Xvfb) did not start: " + ReadText(folder_ + "/xvfb.log");
    const XTerminalSetup setup = SetupFor(name_, folder_, command);
    cells_ = setup.cells;
    origin_ = setup.origin;
    std::vector<std::string> all = environment;
    all.insert(all.end(), setup.environment.begin(), setup.environment.end());
    all.push_back("DISPLAY=" + display_name_);
    terminal_ = Spawn(setup.argv, all, folder_ + "/terminal.log");
    return terminal_ > 0 ? "" : "the terminal could not be started";
  }

  std::optional<RgbPicture> Screenshot() override {
    const std::string path = folder_ + "/screen.png";
    if (!RunToEnd({"import", "-display", display_name_, "-window", "root", "-crop", kShotArea,
                   "+repage", path},
                  {}, folder_ + "/import.log")) {
      return std::nullopt;
    }
    return ReadPng(path);
  }

  // The pointer rests in the window, so that it has the keyboard focus
  // (there is no window manager).
  bool Type(const std::string& key) override {
    return RunToEnd({"xdotool", "mousemove", "40", "40", "key", key}, {"DISPLAY=" + display_name_},
                    folder_ + "/xdotool.log");
  }

  // From the size of the largest window on the display: 80x25 cells,
  // less than a cell of padding and border, perhaps a tool bar.
  std::vector<std::pair<int, int>> CellSizes() const override {
    if (!RunToEnd({"sh", "-c", "xwininfo -root -children > \"$0\"", folder_ + "/windows.txt"},
                  {"DISPLAY=" + display_name_}, folder_ + "/xwininfo.log")) {
      return cells_;
    }
    std::istringstream lines(ReadText(folder_ + "/windows.txt"));
    int width = 0, height = 0;
    for (std::string line; std::getline(lines, line);) {
      const std::smatch match = [&] {
        std::smatch found;
        std::regex_search(line, found, std::regex(R"(\)\s+(\d+)x(\d+)\+)"));
        return found;
      }();
      if (match.empty()) continue;
      const int w = std::stoi(match[1]), h = std::stoi(match[2]);
      if (w * h > width * height) width = w, height = h;
    }
    if (width < 80 * 4 || height < 25 * 8) return cells_;
    // A tool bar may take up to two cells' height.
    std::vector<std::pair<int, int>> sizes;
    for (int narrower : {0, 1}) {
      for (int lower : {0, 1, 2}) sizes.emplace_back(width / 80 - narrower, height / 25 - lower);
    }
    return sizes;
  }

  std::pair<int, int> Origin() const override { return origin_; }

  std::string Logs() const override {
    return "terminal: " + ReadText(folder_ + "/terminal.log").substr(0, 2000) +
           "\nXvfb: " + ReadText(folder_ + "/xvfb.log").substr(0, 500);
  }

 private:
  std::string name_;
  std::string folder_;
  std::string display_name_;
  std::vector<std::pair<int, int>> cells_;
  std::pair<int, int> origin_;
  pid_t display_ = -1;
  pid_t terminal_ = -1;
};

}  // namespace

std::unique_ptr<TerminalWindow> MakeXWindow(const std::string& name, const std::string& folder) {
  return std::make_unique<XWindow>(name, folder);
}

}  // namespace corvan::matrix
