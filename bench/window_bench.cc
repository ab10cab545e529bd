// The window's figures for `make bench`, on an X display of its own
// (Xvfb): the time from a key typed through XTEST to the changed pixels on
// the screen, and the processor time the window spends while a screen
// waits, each beside xterm running the same program in the same run (the
// runs interleaved, medians taken). It prints one table and asserts
// nothing.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/control_file.h"
#include "support/processes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRounds = 7;
constexpr milliseconds kIdleSpan{5000};
constexpr const char* kXtermFont = "-xos4-terminus-medium-r-normal--14-140-72-72-c-80-iso10646-1";

// Starts a program in a group of its own in folder, output to /dev/null.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const fs::path& folder, int keep_fd = -1) {
  return corvan::support::SpawnHelper(argv, environment, "", corvan::support::LogMode::kTruncate,
                                      keep_fd, folder.string());
}

void Stop(pid_t pid) {
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Processor time of a process so far, in clock ticks.
long Ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t after_name = text.rfind(')');
  if (after_name == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string field;
  for (char c : text.substr(after_name + 2)) {
    if (c == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Windows that go away while they are looked at are no error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A mapped top-level window of the display whose class is name, or 0.
Window FindWindow(Display* display, const char* name) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return 0;
  }
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XClassHint hint{};
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    if (XGetClassHint(display, children[i], &hint) != 0) {
      if (std::strcmp(hint.res_class, name) == 0 || std::strcmp(hint.res_name, name) == 0) {
        found = children[i];
      }
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The pixels of the window's top fifth, where the screens differ.
std::vector<char> TopPixels(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height / 5), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> pixels(
      image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return pixels;
}

// Waits until the window's top stays the same for 300 ms; its pixels.
std::vector<char> Settled(Display* display, Window window) {
  std::vector<char> last = TopPixels(display, window);
  Clock::time_point same_since = Clock::now();
  const Clock::time_point give_up = Clock::now() + milliseconds{10000};
  while (Clock::now() - same_since < milliseconds{300} && Clock::now() < give_up) {
    std::this_thread::sleep_for(milliseconds{20});
    std::vector<char> now = TopPixels(display, window);
    if (now != last) {
      last = std::move(now);
      same_since = Clock::now();
    }
  }
  return last;
}

// Types a key through XTEST.
void TypeKey(Display* display, KeySym key) {
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

// One terminal under measure: the program in it, its window found.
struct Terminal {
  pid_t pid = -1;
  Window window = 0;
};

Terminal Open(Display* display, const std::string& display_name, bool mine,
              const std::string& window_binary, const std::string& program, const fs::path& folder,
              const std::vector<std::string>& extra) {
  std::vector<std::string> environment = extra;
  environment.push_back("DISPLAY=" + display_name);
  const std::vector<std::string> argv =
      mine ? std::vector<std::string>{window_binary, "--", program}
           : std::vector<std::string>{"xterm",    "-geometry", "80x25+0+0", "-fn",
                                      kXtermFont, "-e",        program};
  Terminal terminal{Start(argv, environment, folder), 0};
  const Clock::time_point give_up = Clock::now() + milliseconds{10000};
  while (terminal.window == 0 && Clock::now() < give_up) {
    std::this_thread::sleep_for(milliseconds{20});
    terminal.window = FindWindow(display, mine ? "corvan-window" : "xterm");
  }
  if (terminal.window != 0) {
    XSetInputFocus(display, terminal.window, RevertToParent, CurrentTime);
    XSync(display, False);
  }
  return terminal;
}

// Milliseconds from the key V on the welcome screen to the first changed
// pixels, then back with Esc; negative when nothing changed.
double KeyToPixels(Display* display, const Terminal& terminal) {
  const std::vector<char> before = Settled(display, terminal.window);
  TypeKey(display, XK_v);
  const Clock::time_point typed = Clock::now();
  double taken = -1;
  while (Clock::now() - typed < milliseconds{5000}) {
    if (TopPixels(display, terminal.window) != before) {
      taken = std::chrono::duration<double, std::milli>(Clock::now() - typed).count();
      break;
    }
  }
  Settled(display, terminal.window);
  TypeKey(display, XK_Escape);
  return taken;
}

void WriteControlFile(const fs::path& folder, int16_t mode) {
  corvan::ControlRecord record = corvan::DefaultControlRecord("12-12-2026", "");
  record.screenMode = mode;
  const corvan::ControlRecordBytes bytes = corvan::EncodeControlRecord(record);
  std::ofstream(folder / "Corvan.ctl", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: window_bench CORVAN-WINDOW CORVAN DATA-FOLDER WORK-FOLDER\n");
    return 2;
  }
  const std::string window_binary = fs::absolute(argv[1]), program = fs::absolute(argv[2]);
  const fs::path data = fs::absolute(argv[3]), work = fs::absolute(argv[4]) / "window";
  fs::create_directories(work);
  for (int16_t mode : {0, 9}) {
    const fs::path folder = work / ("mode" + std::to_string(mode));
    fs::create_directories(folder);
    WriteControlFile(folder, mode);
    fs::copy_file(data / "Corvan.Doc", folder / "Corvan.Doc", fs::copy_options::overwrite_existing);
  }
  int number_pipe[2];
  if (pipe(number_pipe) != 0) return 1;
  const pid_t xvfb = Start({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                            "1400x1050x24", "-nolisten", "tcp"},
                           {}, work, number_pipe[1]);
  close(number_pipe[1]);
  char text[16] = {};
  pollfd ready = {number_pipe[0], POLLIN, 0};
  if (poll(&ready, 1, 5000) != 1 || read(number_pipe[0], text, sizeof text - 1) <= 0) {
    std::fprintf(stderr, "window_bench: Xvfb did not start\n");
    Stop(xvfb);
    return 1;
  }
  const std::string display_name = ":" + std::to_string(std::atoi(text));
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return 1;
  XSetErrorHandler(IgnoreErrors);

  // Key to pixels, window and xterm in turn.
  std::vector<double> latency[2];
  for (int round = 0; round < kRounds; ++round) {
    for (bool mine : {true, false}) {
      const Terminal terminal =
          Open(display, display_name, mine, window_binary, program, work / "mode0", {});
      if (terminal.window != 0) {
        for (int i = 0; i < 3; ++i) {
          const double ms = KeyToPixels(display, terminal);
          if (ms >= 0) latency[mine ? 0 : 1].push_back(ms);
        }
      }
      Stop(terminal.pid);
    }
  }
  // Processor time while a screen waits: the welcome screen (its cursor
  // blinks) and the title screen in mode 9 (nothing blinks).
  struct Idle {
    const char* name;
    const char* folder;
    std::vector<std::string> environment;
    long ticks[2] = {-1, -1};
  } idles[] = {{"welcome (cursor blinking)", "mode0", {}},
               {"title, mode 9 (nothing blinks)", "mode9", {"CORVAN_HANDOFF=69,09:00:00,0"}}};
  for (Idle& idle : idles) {
    for (bool mine : {true, false}) {
      const Terminal terminal = Open(display, display_name, mine, window_binary, program,
                                     work / idle.folder, idle.environment);
      if (terminal.window != 0) {
        Settled(display, terminal.window);
        const long before = Ticks(terminal.pid);
        std::this_thread::sleep_for(kIdleSpan);
        idle.ticks[mine ? 0 : 1] = Ticks(terminal.pid) - before;
      }
      Stop(terminal.pid);
    }
  }
  XCloseDisplay(display);
  Stop(xvfb);
  fs::remove_all(work);

  const double mine = Median(latency[0]), yardstick = Median(latency[1]);
  std::printf("\n| %-52s | %-13s | %-16s | %-6s |\n", "Window measure", "corvan-window",
              "Yardstick", "");
  std::printf("|%s|%s|%s|%s|\n", std::string(54, '-').c_str(), std::string(15, '-').c_str(),
              std::string(18, '-').c_str(), std::string(8, '-').c_str());
  char cell[3][64];
  std::snprintf(cell[0], sizeof cell[0], "%.1f ms", mine);
  std::snprintf(cell[1], sizeof cell[1], "%.1f ms xterm", yardstick);
  std::snprintf(cell[2], sizeof cell[2], "%.2fx", yardstick > 0 ? mine / yardstick : 0.0);
  std::printf("| %-52s | %-13s | %-16s | %-6s |\n", "Key V typed (XTEST) to changed pixels",
              cell[0], cell[1], cell[2]);
  for (const Idle& idle : idles) {
    const std::string name = std::string("CPU ticks over 5 s: ") + idle.name;
    std::snprintf(cell[1], sizeof cell[1], "%ld xterm", idle.ticks[1]);
    std::printf("| %-52s | %-13ld | %-16s | %-6s |\n", name.c_str(), idle.ticks[0], cell[1],
                idle.name[0] == 't' ? "target 0" : "");
  }
  return 0;
}
