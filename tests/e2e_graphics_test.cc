// End-to-end checks of the graphics modes in real terminals, with
// screenMode 9 in Corvan.ctl. In xterm acting as a VT340 (sixel graphics)
// on an Xvfb display, the title screen is found out by the terminal probe,
// sent as a sixel image, and a screenshot of the window agrees with the PNG
// snapshot the program wrote of the same frame. In tmux at 80x25 the title
// and exit screens are braille art with their text readable in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/frame.h"
#include "host/png_snapshot.h"
#include "launcher/control_file.h"
#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a program may take to come up and draw.
constexpr milliseconds kPatience{20000};
// Between looks at something that is not there yet.
constexpr milliseconds kRetry{100};
// A bitmap font with 8x14 cells, so that the window's cells match the PC's.
constexpr const char* kXtermFont = "-xos4-terminus-medium-r-normal--14-140-72-72-c-80-iso10646-1";
// Hand-off values that open the title and the exit screen at start.
constexpr const char* kToTitle = "CORVAN_HANDOFF=69,17:00:00,0";
constexpr const char* kToExit = "CORVAN_HANDOFF=96,17:00:00,0";
// Sixel colour registers hold percentages: a colour may be a step or two off.
constexpr int kColourSlack = 3;

// Starts a program with extra environment entries; its output goes to log.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& log, int keep_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setpgid(0, 0);
  for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
  unsetenv("TMUX");
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  const int null_in = open("/dev/null", O_RDONLY);
  dup2(null_in, STDIN_FILENO);
  if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// Runs a program to its end; true when it exits 0.
bool RunToEnd(const std::vector<std::string>& argv, const std::string& log) {
  const pid_t pid = Spawn(argv, {}, log);
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends a process group started by Spawn and reaps its leader.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
}

// Asks again until the answer is there or the patience runs out.
template <typename T>
std::optional<T> Await(const std::function<std::optional<T>()>& look) {
  const Clock::time_point end = Clock::now() + kPatience;
  for (;;) {
    if (std::optional<T> found = look()) return found;
    if (Clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(kRetry);
  }
}

// An X display of its own, on the number Xvfb picks.
class XDisplay {
 public:
  XDisplay() {
    int number_pipe[2];
    if (pipe(number_pipe) != 0) return;
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                  "1024x768x24", "-nolisten", "tcp"},
                 {}, "xvfb.log", number_pipe[1]);
    close(number_pipe[1]);
    pollfd ready = {number_pipe[0], POLLIN, 0};
    char text[16] = {};
    if (poll(&ready, 1, static_cast<int>(kPatience.count())) == 1 &&
        read(number_pipe[0], text, sizeof text - 1) > 0) {
      name_ = ":" + std::to_string(std::atoi(text));
    }
    close(number_pipe[0]);
  }
  ~XDisplay() { Stop(pid_); }

  // Empty when the display did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Whether two colours agree within the sixel slack.
bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.red - b.red) <= kColourSlack && std::abs(a.green - b.green) <= kColourSlack &&
         std::abs(a.blue - b.blue) <= kColourSlack;
}

// The places a screenshot must agree with the snapshot at: the corners of
// the tunnel's 64 rectangles and every pixel of the title screen's text rows.
std::vector<std::pair<int, int>> TitleCheckPoints() {
  std::vector<std::pair<int, int>> points;
  for (int k = 0; k < 64; ++k) {
    for (int x : {3 * k, 639 - 3 * k}) {
      for (int y : {k, 329 - k}) points.emplace_back(x, y);
    }
  }
  for (int row : {2, 3, 7, 8, 9, 11, 14, 17, 18}) {
    for (int y = (row - 1) * 14; y < row * 14; ++y) {
      for (int x = 0; x < 640; ++x) points.emplace_back(x, y);
    }
  }
  return points;
}

// Counts the check points where the screenshot and the snapshot differ.
int Disagreements(const RgbPicture& shot, const RgbPicture& snapshot) {
  int wrong = 0;
  for (const auto& [x, y] : TitleCheckPoints()) wrong += !Near(shot.At(x, y), snapshot.At(x, y));
  return wrong;
}

TEST(XtermSixelTest, TheTitleScreenInMode9MatchesItsSnapshot) {
  testing::TempFolder folder;
  testing::WriteControlFile(9);
  XDisplay display;
  if (display.name().empty()) {
    GTEST_SKIP() << "the X display (Xvfb) could not start: " << testing::ReadWholeFile("xvfb.log");
  }
  const std::string snapshot_path = (folder.path() / "title.png").string();
  const pid_t xterm = Spawn({"xterm", "-ti", "vt340", "-geometry", "80x25+0+0", "-bw", "0", "-b",
                             "0", "-fn", kXtermFont, "-e", CORVAN_BINARY},
                            {"DISPLAY=" + display.name(), kToTitle, "CORVAN_GRAPHICS=auto",
                             "CORVAN_SNAPSHOT=" + snapshot_path},
                            "xterm.log");

  const std::optional<RgbPicture> snapshot = Await<RgbPicture>([&] {
    return std::filesystem::exists(snapshot_path) ? ReadPng(snapshot_path) : std::nullopt;
  });
  ASSERT_TRUE(snapshot.has_value())
      << "no snapshot; xterm said: " << testing::ReadWholeFile("xterm.log");
  ASSERT_EQ(snapshot->width, 640);
  ASSERT_EQ(snapshot->height, 350);
  EXPECT_EQ(snapshot->At(0, 0), kPcPalette[9]);      // the first rectangle
  EXPECT_EQ(snapshot->At(189, 63), kPcPalette[12]);  // the last one's corner
  EXPECT_EQ(snapshot->At(450, 266), kPcPalette[12]);

  int last_disagreements = -1;
  const std::optional<RgbPicture> shot = Await<RgbPicture>([&]() -> std::optional<RgbPicture> {
    if (!RunToEnd({"import", "-display", display.name(), "-window", "root", "-crop", "640x350+0+0",
                   "+repage", "shot.png"},
                  "import.log")) {
      return std::nullopt;
    }
    std::optional<RgbPicture> picture = ReadPng("shot.png");
    if (!picture || picture->width != 640 || picture->height != 350) return std::nullopt;
    last_disagreements = Disagreements(*picture, *snapshot);
    return last_disagreements == 0 ? picture : std::nullopt;
  });
  Stop(xterm);
  EXPECT_TRUE(shot.has_value()) << "the screenshot differs from the snapshot at "
                                << last_disagreements << " of " << TitleCheckPoints().size()
                                << " points";
}

// A tmux server of its own with one 80x25 window running the program.
class TmuxSession {
 public:
  TmuxSession(const std::string& folder, const std::string& handoff)
      : socket_("corvan-test-" + std::to_string(getpid())) {
    RunToEnd({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
              "-c", folder, "-e", handoff, "-e", "CORVAN_GRAPHICS=auto", CORVAN_BINARY},
             "tmux.log");
  }
  ~TmuxSession() { RunToEnd({"tmux", "-L", socket_, "kill-server"}, "tmux-end.log"); }

  // The 25 rows the pane shows, once row has come to hold text.
  std::optional<std::vector<std::string>> RowsOnceRowHolds(int row, const std::string& text) {
    return Await<std::vector<std::string>>([&]() -> std::optional<std::vector<std::string>> {
      if (!RunToEnd({"tmux", "-L", socket_, "capture-pane", "-p", "-t", "0"}, "pane.txt")) {
        return std::nullopt;
      }
      std::vector<std::string> rows;
      std::istringstream lines(testing::ReadWholeFile("pane.txt"));
      for (std::string line; std::getline(lines, line);) rows.push_back(line);
      if (rows.size() < 25 || rows[row - 1].find(text) == std::string::npos) return std::nullopt;
      return rows;
    });
  }

 private:
  std::string socket_;
};

// A run of count copies of one character, as UTF-8.
std::string Repeat(const char* glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

TEST(TmuxBrailleTest, TheTitleScreenIsBrailleArtWithItsTextInPlace) {
  testing::TempFolder folder;
  testing::WriteControlFile(9);
  TmuxSession tmux(folder.path().string(), kToTitle);
  const auto rows = tmux.RowsOnceRowHolds(14, "Press any Key to Begin");
  ASSERT_TRUE(rows.has_value()) << testing::ReadWholeFile("pane.txt");
  const std::string full = Repeat("\u28FF", 24);
  EXPECT_EQ((*rows)[0], Repeat("\u28FF", 80));
  EXPECT_EQ((*rows)[13], full + "     Press any Key to Begin     " + full);
  EXPECT_EQ((*rows)[23], Repeat("\u283F", 80));  // the tunnel ends at y 329
}

TEST(TmuxBrailleTest, TheExitScreenShowsItsEffectWithTheTimeReport) {
  testing::TempFolder folder;
  testing::WriteControlFile(9);
  TmuxSession tmux(folder.path().string(), kToExit);
  const auto rows = tmux.RowsOnceRowHolds(23, "Time spent in CV-MBY (HH:MM:SS):");
  ASSERT_TRUE(rows.has_value()) << testing::ReadWholeFile("pane.txt");
  EXPECT_NE((*rows)[20].find("The Current Time is:"), std::string::npos);
  EXPECT_NE((*rows)[21].find("You Began This Session at: 5:00:00 PM"), std::string::npos);
  // Either effect starts on the screen's edge: the first cell has dots.
  const std::string first_cell = (*rows)[0].substr(0, 3);
  EXPECT_TRUE(first_cell >= "\u2801" && first_cell <= "\u28FF") << first_cell;
  EXPECT_NE((*rows)[0].find(" Bye for Now ! "), std::string::npos);
}

}  // namespace
}  // namespace corvan
