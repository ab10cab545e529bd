// End-to-end checks of the graphics modes in real terminals, with
// screenMode 9 in Corvan.ctl. In xterm acting as a VT340 (sixel graphics)
// on an Xvfb display, the title screen is found out by the terminal probe,
// sent as a sixel image, and a screenshot of the window agrees with the PNG
// snapshot the program wrote of the same frame. In tmux at 80x25 the title
// and exit screens are braille art with their text readable in place. In
// a pseudo-terminal that answers the probe as kitty does, the title screen
// arrives as a kitty graphics image equal to the snapshot, and is deleted
// when the program lets the terminal go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

#include "console/console.h"
#include "console/frame.h"
#include "host/graphics/kitty_image.h"
#include "host/graphics/png_snapshot.h"
#include "host/system/posix_files.h"
#include "host/testing/headless_host.h"
#include "kitty_commands.h"
#include "launcher/control_file.h"
#include "launcher/program.h"
#include "screens/title_screen.h"
#include "support/processes.h"
#include "temp_folder.h"
#include "test_files.h"

namespace corvan {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using support::SpawnHelper;
using support::StopHelper;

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

// Runs a program to its end; true when it exits 0.
bool RunToEnd(const std::vector<std::string>& argv, const std::string& log) {
  const pid_t pid = SpawnHelper(argv, {}, log);
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    pid_ = SpawnHelper({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-screen", "0",
                        "1024x768x24", "-nolisten", "tcp"},
                       {}, "xvfb.log", support::LogMode::kTruncate, number_pipe[1]);
    close(number_pipe[1]);
    pollfd ready = {number_pipe[0], POLLIN, 0};
    char text[16] = {};
    if (poll(&ready, 1, static_cast<int>(kPatience.count())) == 1 &&
        read(number_pipe[0], text, sizeof text - 1) > 0) {
      name_ = ":" + std::to_string(std::atoi(text));
    }
    close(number_pipe[0]);
  }
  ~XDisplay() { StopHelper(pid_); }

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

// The program in xterm acting as a VT340 on a display of its own, with a
// PNG snapshot of what it shows.
class XtermRun {
 public:
  // Starts the program with the hand-off given and waits for its snapshot.
  explicit XtermRun(const char* handoff) {
    if (display_.name().empty()) return;
    snapshot_path_ = (std::filesystem::current_path() / "snapshot.png").string();
    xterm_ = SpawnHelper({"xterm", "-ti", "vt340", "-geometry", "80x25+0+0", "-bw", "0", "-b", "0",
                          "-fn", kXtermFont, "-e", CORVAN_BINARY},
                         {"DISPLAY=" + display_.name(), handoff, "CORVAN_GRAPHICS=auto",
                          "CORVAN_SNAPSHOT=" + snapshot_path_},
                         "xterm.log");
  }
  ~XtermRun() { StopHelper(xterm_); }

  bool display_started() const { return !display_.name().empty(); }

  // The snapshot once the program has written one, or nullopt.
  std::optional<RgbPicture> Snapshot() const {
    return Await<RgbPicture>([&] {
      return std::filesystem::exists(snapshot_path_) ? ReadPng(snapshot_path_) : std::nullopt;
    });
  }

  // Takes screenshots of the 640x350 pixels at the top-left until
  // disagreements(shot) is 0; the last count, or -1 when none was taken.
  int DisagreementsAtLast(const std::function<int(const RgbPicture&)>& disagreements) const {
    int last = -1;
    Await<bool>([&]() -> std::optional<bool> {
      if (!RunToEnd({"import", "-display", display_.name(), "-window", "root", "-crop",
                     "640x350+0+0", "+repage", "shot.png"},
                    "import.log")) {
        return std::nullopt;
      }
      const std::optional<RgbPicture> shot = ReadPng("shot.png");
      if (!shot || shot->width != 640 || shot->height != 350) return std::nullopt;
      last = disagreements(*shot);
      return last == 0 ? std::optional<bool>(true) : std::nullopt;
    });
    return last;
  }

 private:
  XDisplay display_;
  std::string snapshot_path_;
  pid_t xterm_ = -1;
};

TEST(XtermSixelTest, TheTitleScreenInMode9MatchesItsSnapshot) {
  testing::TempFolder folder;
  testing::WriteControlFile(9);
  XtermRun xterm(kToTitle);
  if (!xterm.display_started()) {
    GTEST_SKIP() << "the X display (Xvfb) could not start: " << testing::ReadWholeFile("xvfb.log");
  }
  const std::optional<RgbPicture> snapshot = xterm.Snapshot();
  ASSERT_TRUE(snapshot.has_value())
      << "no snapshot; xterm said: " << testing::ReadWholeFile("xterm.log");
  ASSERT_EQ(snapshot->width, 640);
  ASSERT_EQ(snapshot->height, 350);
  EXPECT_EQ(snapshot->At(0, 0), kPcPalette[9]);      // the first rectangle
  EXPECT_EQ(snapshot->At(189, 63), kPcPalette[12]);  // the last one's corner
  EXPECT_EQ(snapshot->At(450, 266), kPcPalette[12]);

  const int disagreements = xterm.DisagreementsAtLast(
      [&](const RgbPicture& shot) { return Disagreements(shot, *snapshot); });
  EXPECT_EQ(disagreements, 0) << "the screenshot differs from the snapshot at so many of "
                              << TitleCheckPoints().size() << " points";
}

TEST(XtermSixelTest, TheExitScreenInMode9BuiltFromChangesMatchesItsSnapshot) {
  testing::TempFolder folder;
  testing::WriteControlFile(9);
  XtermRun xterm(kToExit);
  if (!xterm.display_started()) GTEST_SKIP() << "the X display (Xvfb) could not start";
  // The effect is drawn in many frames, each sent as its changes only; the
  // time report is written once. The last snapshot is the whole screen.
  std::optional<RgbPicture> snapshot = xterm.Snapshot();
  ASSERT_TRUE(snapshot.has_value()) << testing::ReadWholeFile("xterm.log");
  const int disagreements = xterm.DisagreementsAtLast([&](const RgbPicture& shot) {
    const std::optional<RgbPicture> latest = xterm.Snapshot();
    if (latest) snapshot = latest;
    int wrong = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i)
      wrong += !Near(shot.pixels[i], snapshot->pixels[i]);
    return wrong;
  });
  EXPECT_EQ(disagreements, 0) << "pixels of 640x350";
}

// The number of separate lines a cut through a cell of a picture crosses:
// down the cell's middle pixel column, or along its middle pixel row.
int LinesCrossed(const RgbPicture& picture, int row, int column, bool down) {
  int lines = 0;
  bool in_line = false;
  for (int i = 0; i < (down ? 14 : 8); ++i) {
    const int x = (column - 1) * 8 + (down ? 4 : i), y = (row - 1) * 14 + (down ? i : 7);
    const Rgb& pixel = picture.At(x, y);
    const bool lit = std::max({pixel.red, pixel.green, pixel.blue}) > 0x40;
    lines += lit && !in_line;
    in_line = lit;
  }
  return lines;
}

// The title screen in text mode as the console model holds it.
Screen TextModeTitleScreen() {
  HeadlessHost host;
  PosixFiles files;
  Console console(host);
  Program program(console, files);
  program.colour_slots = {9, 10, 11, 12, 13, 14, 15};
  program.frame_attribute = 1;
  host.Type("x");
  TitleScreen(program);
  return console.screen();
}

TEST(XtermSixelTest, TextModeDoubleLinesInTheSnapshotAreDoubleAsInTheTerminal) {
  testing::TempFolder folder;
  testing::WriteControlFile(0);
  const Screen model = TextModeTitleScreen();
  // The frame's double lines: across (═) and up and down (║).
  std::vector<std::pair<int, int>> across, up_and_down;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (model.At(row, column).ch == 0xCD) across.emplace_back(row, column);
      if (model.At(row, column).ch == 0xBA) up_and_down.emplace_back(row, column);
    }
  }
  ASSERT_GT(across.size(), 20u);
  ASSERT_GT(up_and_down.size(), 10u);

  XtermRun xterm(kToTitle);
  if (!xterm.display_started()) GTEST_SKIP() << "the X display (Xvfb) could not start";
  const std::optional<RgbPicture> snapshot = xterm.Snapshot();
  ASSERT_TRUE(snapshot.has_value()) << testing::ReadWholeFile("xterm.log");
  auto wrong_cells = [&](const RgbPicture& picture) {
    int wrong = 0;
    for (const auto& [row, column] : across) wrong += LinesCrossed(picture, row, column, true) != 2;
    for (const auto& [row, column] : up_and_down)
      wrong += LinesCrossed(picture, row, column, false) != 2;
    return wrong;
  };
  EXPECT_EQ(wrong_cells(*snapshot), 0) << "the snapshot draws single lines";
  EXPECT_EQ(xterm.DisagreementsAtLast(wrong_cells), 0) << "the terminal draws single lines";
}

// Reads what the program in the pseudo-terminal wrote until done(output)
// holds; false when it still does not at the end of the patience.
bool ReadUntil(int master, std::string& output,
               const std::function<bool(const std::string&)>& done) {
  const Clock::time_point end = Clock::now() + kPatience;
  while (!done(output)) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return done(output);
    output.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

// The title screen of a run in mode 9 in a pseudo-terminal that answers
// the probe as kitty does; output holds what came after the question.
class KittyGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteControlFile(9);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      unsetenv("TMUX");
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("CORVAN_GRAPHICS", "auto", 1);
      setenv("CORVAN_SNAPSHOT", snapshot_path_.c_str(), 1);
      putenv(const_cast<char*>(kToTitle));
      execl(CORVAN_BINARY, CORVAN_BINARY, nullptr);
      _exit(127);
    }
    ASSERT_GT(pid_, 0);
    // The probe asks kitty graphics first; the answer is that of a kitty
    // recent enough for edits of the image.
    ASSERT_TRUE(ReadUntil(master_, output_, [](const std::string& out) {
      return out.find("\x1b[c") != std::string::npos;
    })) << output_;
    EXPECT_NE(output_.find("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"), std::string::npos);
    const std::string answer =
        "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.38.0)\x1b\\\x1b[>1;4000;38c\x1b[?62;22c";
    ASSERT_EQ(write(master_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    output_.erase(0, output_.find("\x1b[c") + 3);
    ASSERT_TRUE(ReadUntil(master_, output_, [](const std::string& out) {
      const std::vector<KittyCommand> commands = KittyCommands(out);
      return !commands.empty() && !commands.back().payload.empty();
    })) << output_.size();
  }

  void TearDown() override {
    if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads on to the program's end and returns its wait status.
  int ReadToTheEnd() {
    ReadUntil(master_, output_, [](const std::string&) { return false; });
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
  }

  testing::TempFolder folder_;
  const std::string snapshot_path_ = (folder_.path() / "title.png").string();
  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = 0;
  std::string output_;
};

TEST_F(KittyGraphicsTest, TheTitleScreenIsOneImageDeletedAtTheEnd) {
  std::string& output = output_;
  // The image: placed at the top-left cell over 80x25 cells, as PNG.
  const size_t image_at = output.find("\x1b_Ga=T");
  ASSERT_NE(image_at, std::string::npos);
  EXPECT_EQ(output.substr(image_at - 5, 5),
            "\x1b"
            "7\x1b[H");
  const std::vector<KittyCommand> commands = KittyCommands(output);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(KeyValue(commands[0].keys, "i"), kKittyImageId);
  EXPECT_EQ(KeyValue(commands[0].keys, "c"), 80);
  EXPECT_EQ(KeyValue(commands[0].keys, "r"), 25);
  EXPECT_EQ(KeyValue(commands[0].keys, "f"), 100);
  const std::optional<RgbPicture> image = DecodePng(commands[0].payload);
  ASSERT_TRUE(image.has_value());
  const std::optional<RgbPicture> snapshot = Await<RgbPicture>([&] {
    return std::filesystem::exists(snapshot_path_) ? ReadPng(snapshot_path_) : std::nullopt;
  });
  ASSERT_TRUE(snapshot.has_value());
  ASSERT_EQ(image->width, snapshot->width);
  ASSERT_EQ(image->height, snapshot->height);
  EXPECT_TRUE(image->pixels == snapshot->pixels);
  EXPECT_EQ(image->At(0, 0), kPcPalette[9]);  // the tunnel's first rectangle

  // A key starts the main module, which is missing: the run ends, and the
  // image is deleted before the terminal is let go.
  ASSERT_EQ(write(master_, "x", 1), 1);
  const int status = ReadToTheEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  const size_t deleted_at = output.find(KittyDeleteSequence(), image_at);
  EXPECT_NE(deleted_at, std::string::npos);
  // Between them only the notice " Please Wait " on row 24, as an edit in
  // one escape sequence.
  const std::vector<KittyCommand> all = KittyCommands(output);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[1].keys.starts_with("a=f,i=1,r=1,")) << all[1].keys;
  EXPECT_EQ(all[1].keys.find("m=1"), std::string::npos) << all[1].keys;
  EXPECT_EQ(KeyValue(all[1].keys, "y") / 14, 23);
  EXPECT_TRUE(all[2].keys.starts_with("a=d,")) << all[2].keys;
}

TEST_F(KittyGraphicsTest, AResizeTooSmallDeletesTheImageUnderTheNotice) {
  const size_t image_at = output_.find("\x1b_Ga=T");
  ASSERT_NE(image_at, std::string::npos);
  winsize small{};
  small.ws_row = 20;
  small.ws_col = 60;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &small), 0);
  ASSERT_TRUE(ReadUntil(master_, output_, [](const std::string& out) {
    return out.find("The screen needs 80x25.") != std::string::npos;
  })) << output_.substr(output_.size() - std::min<size_t>(output_.size(), 400));
  const size_t deleted_at = output_.find(KittyDeleteSequence(), image_at);
  ASSERT_NE(deleted_at, std::string::npos);
  EXPECT_LT(deleted_at, output_.find("The screen needs 80x25."));
  kill(pid_, SIGTERM);
  const int status = ReadToTheEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM);
}

// The switch keeps the title screen's image up while the main module
// starts (the terminal stays in the program's screen); the main module's
// first frame deletes it.
TEST_F(KittyGraphicsTest, TheImageStaysUpUntilTheMainModuleDrawsOverIt) {
  std::filesystem::copy_file(CORVAN_MAIN_MODULE, folder_.path() / "CVMain.ovl");
  const size_t image_at = output_.find("\x1b_Ga=T");
  ASSERT_NE(image_at, std::string::npos);
  ASSERT_EQ(write(master_, "x", 1), 1);
  ASSERT_TRUE(ReadUntil(master_, output_, [](const std::string& out) {
    return out.find("Main Module (stand-in)") != std::string::npos;
  })) << output_.substr(image_at);
  const size_t shown_at = output_.find("Main Module (stand-in)", image_at);
  const size_t deleted_at = output_.find(KittyDeleteSequence(), image_at);
  ASSERT_NE(deleted_at, std::string::npos);
  EXPECT_LT(deleted_at, shown_at);
  EXPECT_EQ(output_.find("\x1b[?1049l", image_at), std::string::npos) << "the screen was left";

  // Back to the title screen: the front-end started by the switch shows
  // kitty graphics again, as chosen at the session's start, without asking
  // the terminal (which kitty would answer only after the update ends).
  ASSERT_EQ(write(master_, "t", 1), 1);
  ASSERT_TRUE(ReadUntil(master_, output_, [&](const std::string& out) {
    return out.find("\x1b_Ga=T", shown_at) != std::string::npos;
  })) << output_.substr(shown_at);
  EXPECT_EQ(output_.find("\x1b_Gi=31", shown_at), std::string::npos) << "asked again";
  EXPECT_EQ(output_.find("\x1b[c", shown_at), std::string::npos) << "asked again";
}

// A tmux server of its own with one 80x25 window running the program.
class TmuxSession {
 public:
  TmuxSession(const std::string& folder, const std::string& handoff,
              const std::string& term = "screen")
      : socket_("corvan-test-" + std::to_string(getpid())) {
    RunToEnd({"tmux",
              "-L",
              socket_,
              "-f",
              "/dev/null",
              "new-session",
              "-d",
              "-x",
              "80",
              "-y",
              "25",
              "-c",
              folder,
              "-e",
              handoff,
              "-e",
              "CORVAN_GRAPHICS=auto",
              "-e",
              "TERM=" + term,
              CORVAN_BINARY},
             "tmux.log");
  }
  ~TmuxSession() { RunToEnd({"tmux", "-L", socket_, "kill-server"}, "tmux-end.log"); }

  // Types keys into the pane.
  void SendKeys(const std::string& keys) {
    RunToEnd({"tmux", "-L", socket_, "send-keys", "-t", "0", keys}, "tmux-keys.log");
  }

  // The 25 rows the pane shows, once row has come to hold text and two
  // captures in a row agree (the program draws row by row, so the text can
  // show before the rows below it are drawn).
  std::optional<std::vector<std::string>> RowsOnceRowHolds(int row, const std::string& text) {
    std::vector<std::string> previous;
    return Await<std::vector<std::string>>([&]() -> std::optional<std::vector<std::string>> {
      if (!RunToEnd({"tmux", "-L", socket_, "capture-pane", "-p", "-t", "0"}, "pane.txt")) {
        return std::nullopt;
      }
      std::vector<std::string> rows;
      std::istringstream lines(testing::ReadWholeFile("pane.txt"));
      for (std::string line; std::getline(lines, line);) rows.push_back(line);
      if (rows.size() < 25 || rows[row - 1].find(text) == std::string::npos) return std::nullopt;
      if (rows != previous) {
        previous = rows;
        return std::nullopt;
      }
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

// In tmux with its own terminal type (no background-colour erase), the
// screen each program takes over at a switch is wholly replaced: the main
// module's heading stands on its row 2, nothing of the exit screen above.
TEST(TmuxBrailleTest, TheScreenTakenOverAtASwitchIsWhollyReplaced) {
  testing::TempFolder folder;
  testing::WriteControlFile(9);
  std::filesystem::copy_file(CORVAN_MAIN_MODULE, folder.path() / "CVMain.ovl");
  TmuxSession tmux(folder.path().string(), kToExit, "tmux-256color");
  ASSERT_TRUE(tmux.RowsOnceRowHolds(23, "Time spent in CV-MBY").has_value())
      << testing::ReadWholeFile("pane.txt");
  tmux.SendKeys("b");
  const auto rows = tmux.RowsOnceRowHolds(2, "Main Module (stand-in)");
  ASSERT_TRUE(rows.has_value()) << testing::ReadWholeFile("pane.txt");
  EXPECT_EQ((*rows)[0].find_first_not_of(' '), std::string::npos) << (*rows)[0];
  tmux.SendKeys("x");
  const auto back = tmux.RowsOnceRowHolds(1, " Bye for Now ! ");
  ASSERT_TRUE(back.has_value()) << testing::ReadWholeFile("pane.txt");
  for (const std::string& row : *back) EXPECT_EQ(row.find("Main Module"), std::string::npos);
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
