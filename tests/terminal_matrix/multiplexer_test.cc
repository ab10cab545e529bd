// tmux and GNU screen inside xterm, each with its own terminal type: at a
// program switch the screen taken over is wholly replaced, and after Q
// nothing of the exit screen stays. What the multiplexer shows is read back
// as text (tmux's capture-pane, screen's hardcopy); keys are typed into the
// xterm window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "terminal_matrix/known_faults.h"
#include "terminal_matrix/processes.h"
#include "terminal_matrix/terminal_window.h"
#include "test_files.h"

namespace corvan::matrix {
namespace {

namespace fs = std::filesystem;

// Two reads this far apart that agree show the screen as drawn.
constexpr milliseconds kSteady{600};
constexpr milliseconds kScreenPatience{20000};
// What runs in the multiplexer: the program, then a line saying it ended.
constexpr const char* kRunThenMark = "\"$0\"; echo END-OF-RUN; exec sleep 600";

// A multiplexer, the terminal type it gives its window, the screen mode.
struct MultiplexerCase {
  std::string multiplexer;  // tmux or screen
  std::string term;
  int mode;
};

std::string CaseName(const ::testing::TestParamInfo<MultiplexerCase>& info) {
  std::string name =
      info.param.multiplexer + "_" + info.param.term + "_mode" + std::to_string(info.param.mode);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Whether text holds a braille pattern (the graphics modes' art).
bool HoldsBraille(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xE2 && next >= 0xA0 && next <= 0xA3) return true;
  }
  return false;
}

class MultiplexerTest : public ::testing::TestWithParam<MultiplexerCase> {
 protected:
  void SetUp() override {
    const MultiplexerCase& c = GetParam();
    for (const char* program : {"Xvfb", "xterm", "xdotool", c.multiplexer.c_str()}) {
      if (!OnPath(program)) GTEST_SKIP() << program << " is not installed (make test installs it)";
    }
    folder_ = std::string(CORVAN_MATRIX_OUTPUT) + "/" + CaseName({GetParam(), 0});
    fs::remove_all(folder_);
    fs::create_directories(folder_ + "/work");
    fs::create_directories(folder_ + "/home/.config");
    fs::create_directories(folder_ + "/screens");
    chmod((folder_ + "/screens").c_str(), 0700);
    fs::copy_file(CORVAN_MAIN_MODULE, folder_ + "/work/CVMain.ovl");
    name_ = "corvan-matrix-" + std::to_string(getpid());
    unsetenv("TMUX");
    unsetenv("STY");
    const fs::path previous = fs::current_path();
    fs::current_path(folder_ + "/work");
    testing::WriteControlFile(static_cast<int16_t>(c.mode));
    window_ = MakeXWindow("xterm", folder_);
    std::vector<std::string> command;
    if (c.multiplexer == "tmux") {
      std::ofstream(folder_ + "/tmux.conf")
          << "set -g default-terminal " << c.term << "\nset -g status off\n";
      command = {"tmux", "-L", name_, "-f", folder_ + "/tmux.conf", "new-session",
                 "-s",   "m",  "sh",  "-c", kRunThenMark,           CORVAN_BINARY};
    } else {
      std::ofstream(folder_ + "/screenrc") << "startup_message off\n";
      command = {"screen", "-S", name_, "-c",         folder_ + "/screenrc", "-T",
                 c.term,   "sh", "-c",  kRunThenMark, CORVAN_BINARY};
    }
    const std::string problem =
        window_->Start(command, {"CORVAN_HANDOFF=96,17:00:00,0", "CORVAN_GRAPHICS=auto",
                                 "LANG=C.UTF-8", "SCREENDIR=" + folder_ + "/screens"});
    fs::current_path(previous);
    ASSERT_EQ(problem, "");
  }

  void TearDown() override {
    if (GetParam().multiplexer == "tmux") {
      RunToEnd({"tmux", "-L", name_, "kill-server"}, {}, folder_ + "/end.log");
    } else if (!folder_.empty()) {
      RunToEnd({"screen", "-S", name_, "-X", "quit"}, {"SCREENDIR=" + folder_ + "/screens"},
               folder_ + "/end.log");
    }
    window_.reset();
  }

  // The multiplexer's window as text, one line a row; empty when it
  // cannot be read.
  std::vector<std::string> Rows() {
    const std::string path = folder_ + "/pane.txt";
    fs::remove(path);
    if (GetParam().multiplexer == "tmux") {
      if (!RunToEnd({"sh", "-c", "tmux -L \"$0\" capture-pane -p -t m > \"$1\"", name_, path}, {},
                    folder_ + "/capture.log")) {
        return {};
      }
    } else if (!RunToEnd({"screen", "-S", name_, "-p", "0", "-X", "hardcopy", path},
                         {"SCREENDIR=" + folder_ + "/screens"}, folder_ + "/capture.log") ||
               !Await<bool>(milliseconds(2000), milliseconds(50), [&]() -> std::optional<bool> {
                 if (fs::exists(path)) return true;
                 return std::nullopt;
               })) {
      return {};
    }
    std::vector<std::string> rows;
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
  }

  // The rows once they hold text and two reads in a row agree.
  std::vector<std::string> RowsOnceShown(const std::string& text) {
    std::vector<std::string> previous;
    const auto rows = Await<std::vector<std::string>>(
        kScreenPatience, kSteady, [&]() -> std::optional<std::vector<std::string>> {
          std::vector<std::string> now = Rows();
          std::string all;
          for (const std::string& row : now) all += row + "\n";
          if (all.find(text) == std::string::npos || now != previous) {
            previous = now;
            return std::nullopt;
          }
          return now;
        });
    return rows.value_or(previous);
  }

  std::string folder_;
  std::string name_;
  std::unique_ptr<TerminalWindow> window_;
};

// The rows as one text, for messages and searches.
std::string Joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

// What of a screen's text is left in rows: the fragments found, braille
// art included; empty when none.
std::string Leftovers(const std::vector<std::string>& rows,
                      const std::vector<std::string>& fragments, bool braille) {
  const std::string text = Joined(rows);
  std::string left;
  for (const std::string& fragment : fragments) {
    if (text.find(fragment) != std::string::npos) left += "\"" + fragment + "\" ";
  }
  if (braille && HoldsBraille(text)) left += "braille ";
  return left;
}

TEST_P(MultiplexerTest, NothingOfThePreviousScreenStaysAfterASwitchOrQ) {
  const MultiplexerCase& c = GetParam();
  const std::string where = c.multiplexer + " " + c.term + " mode " + std::to_string(c.mode);
  const std::vector<std::string> exit_screen = {"Bye for Now", "Send your Registration",
                                                "Time spent"};
  Verdicts verdicts;
  // The exit screen at start, then B: the main module takes the screen over.
  const std::vector<std::string> exit_rows = RowsOnceShown("Time spent in CV-MBY");
  ASSERT_NE(Joined(exit_rows).find("Bye for Now !"), std::string::npos) << Joined(exit_rows);

  ASSERT_TRUE(window_->Type("b"));
  const std::vector<std::string> main_rows = RowsOnceShown("Enter your choice: X, T, W or M");
  std::string left = Leftovers(main_rows, exit_screen, true);
  const bool title_in_place =
      main_rows.size() >= 2 &&
      main_rows[1].find("Corvane - Marrowby 5.6   Main Module (stand-in)") == 19;
  verdicts.Judge(
      where, "switch", left.empty() && title_in_place,
      "left of the exit screen: " + left + "; the main module shows:\n" + Joined(main_rows));

  // X: the exit screen takes the main module's screen over.
  ASSERT_TRUE(window_->Type("x"));
  const std::vector<std::string> back_rows = RowsOnceShown("Time spent in CV-MBY");
  left = Leftovers(back_rows, {"Main Module", "Hand-off received", "Enter your choice"}, false);
  const bool bye_in_place =
      !back_rows.empty() && back_rows[0].find("Bye for Now !") != std::string::npos;
  verdicts.Judge(
      where, "switch-back", left.empty() && bye_in_place,
      "left of the main module: " + left + "; the exit screen shows:\n" + Joined(back_rows));

  // Q: the program ends, and the exit screen goes with it.
  ASSERT_TRUE(window_->Type("q"));
  const std::vector<std::string> end_rows = RowsOnceShown("END-OF-RUN");
  left = Leftovers(end_rows, exit_screen, true);
  verdicts.Judge(where, "quit",
                 left.empty() && Joined(end_rows).find("END-OF-RUN") != std::string::npos,
                 "left of the exit screen: " + left + "; the window shows:\n" + Joined(end_rows));
  verdicts.Report();
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, MultiplexerTest,
                         ::testing::Values(MultiplexerCase{"tmux", "tmux-256color", 0},
                                           MultiplexerCase{"tmux", "tmux-256color", 9},
                                           MultiplexerCase{"screen", "screen", 0},
                                           MultiplexerCase{"screen", "screen", 9},
                                           MultiplexerCase{"screen", "screen-256color", 0},
                                           MultiplexerCase{"screen", "screen-256color", 9}),
                         CaseName);

}  // namespace
}  // namespace corvan::matrix
