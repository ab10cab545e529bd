// The walk through the matrix's screens in one terminal window.
#include "terminal_matrix/matrix_session.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "split_box_frames.h"
#include "terminal_matrix/processes.h"
#include "test_files.h"

namespace corvan::matrix {
namespace {

namespace fs = std::filesystem;

// A frame unchanged this long is the screen as drawn (the split boxes move
// every 15 ms; the switch and the terminal probe take well under this).
constexpr milliseconds kSettled{1000};
// How long a screen may take to appear (a terminal's start included).
constexpr milliseconds kScreenPatience{30000};
// Between looks at the snapshot or the window.
constexpr milliseconds kLookAgain{150};
// How long screenshots are taken until the window agrees with the frame.
constexpr milliseconds kShotPatience{10000};
// A window that has not changed for this long shows its final picture.
constexpr milliseconds kWindowStill{2000};
// The exit screen draws the split boxes when the clock's seconds end in 4
// to 9 at that moment (the tunnel otherwise): keys that lead to it are
// typed once the seconds end in 4, and no later than in this digit.
constexpr int kLatestStartDigit = 6;
// The terminal's command: an ordinary start of the program, then, when it
// has ended, a start at the exit screen (the hand-off of the main module).
constexpr const char* kTwoRuns = "\"$0\"; CORVAN_HANDOFF=96,17:00:00,0 exec \"$0\"";

// Waits until the seconds of the clock end in 4 to kLatestStartDigit.
void AwaitSplitBoxSecond() {
  for (;;) {
    const int digit = static_cast<int>(std::time(nullptr) % 10);
    if (digit >= 4 && digit <= kLatestStartDigit) return;
    std::this_thread::sleep_for(milliseconds(50));
  }
}

// Whether a frame shows the split boxes: the two columns of cells at the
// left, which no row of the exit screen covers, are the animation's last
// picture there (the tunnel's lines lie elsewhere and in other colours).
bool ShowsSplitBoxes(const RgbPicture& frame) {
  static const Frame last = SplitBoxFrames().back();
  if (frame.width != last.width || frame.height != last.height) return false;
  int same = 0, all = 0;
  for (int y = 0; y < 330; ++y) {
    for (int x = 0; x < 16; ++x) {
      ++all;
      same += frame.At(x, y) == kPcPalette[last.At(x, y)];
    }
  }
  return same * 100 >= all * 95;
}

// Whether a frame shows the main module's stand-in: its yellow title on
// row 2 from column 20.
bool ShowsMainModule(const RgbPicture& frame) {
  if (frame.width != 640 || frame.height < 28) return false;
  for (int y = 14; y < 28; ++y) {
    for (int x = 19 * 8; x < 66 * 8; ++x) {
      if (frame.At(x, y) == kPcPalette[14]) return true;
    }
  }
  return false;
}

class Walk {
 public:
  Walk(const std::string& terminal, const std::string& folder)
      : folder_(folder), snapshot_path_(folder + "/work/frame.png") {
    fs::remove_all(folder_);
    fs::create_directories(folder_ + "/work");
    fs::create_directories(folder_ + "/home/.config");
    for (const char* name : {"Corvan.Doc", "Read.me"}) {
      fs::copy_file(fs::path(CORVAN_DATA_DIR) / name, folder_ + "/work/" + name);
    }
    fs::copy_file(CORVAN_MAIN_MODULE, folder_ + "/work/CVMain.ovl");
    window_ = MakeTerminalWindow(terminal, folder_);
  }

  bool has_window() const { return window_ != nullptr; }
  TerminalWindow& window() { return *window_; }

  // Starts the program in the work folder.
  std::string Start() {
    const fs::path previous = fs::current_path();
    fs::current_path(folder_ + "/work");
    testing::WriteControlFile(9);
    AwaitSplitBoxSecond();
    const std::string problem = window_->Start(
        {"sh", "-c", kTwoRuns, CORVAN_BINARY},
        {"CORVAN_GRAPHICS=auto", "CORVAN_SNAPSHOT=" + snapshot_path_, "LANG=C.UTF-8"});
    fs::current_path(previous);
    return problem;
  }

  // Types a key and waits for the frame it leads to (shown(frame) holds,
  // when given); false when none came.
  bool Key(const std::string& key, bool (*shown)(const RgbPicture&) = nullptr) {
    if (!window_->Type(key)) return false;
    return AwaitNewFrame(shown);
  }

  // Waits for a frame other than the last one seen that then stays.
  bool AwaitNewFrame(bool (*shown)(const RgbPicture&) = nullptr) {
    const std::string before = last_frame_;
    Clock::time_point changed = Clock::now();
    const std::optional<bool> settled =
        Await<bool>(kScreenPatience, kLookAgain, [&]() -> std::optional<bool> {
          const std::string now = ReadText(snapshot_path_);
          if (now != last_frame_) {
            last_frame_ = now;
            changed = Clock::now();
            return std::nullopt;
          }
          if (now.empty() || now == before || Clock::now() - changed < kSettled)
            return std::nullopt;
          if (shown != nullptr) {
            const std::optional<RgbPicture> frame = ReadPng(snapshot_path_);
            if (!frame || !shown(*frame)) return std::nullopt;
          }
          return true;
        });
    return settled.has_value();
  }

  // Compares screenshots with the frame until they agree or the window
  // stays still. Where the cells lie is looked for until one screen
  // agrees, and kept from then on (it does not change within a run).
  StageOutcome Observe(Stage stage) {
    StageOutcome outcome;
    const std::optional<RgbPicture> frame = ReadPng(snapshot_path_);
    if (!frame) {
      outcome.problem = "no frame from the program";
      return outcome;
    }
    outcome.reached = true;
    if ((stage == Stage::kSplitBoxes || stage == Stage::kSplitBoxesAfterSwitch) &&
        !ShowsSplitBoxes(*frame)) {
      outcome.problem = "the exit screen drew the tunnel, not the split boxes";
    }
    std::optional<RgbPicture> shot;
    std::vector<Rgb> previous;
    Clock::time_point still_since = Clock::now();
    const Clock::time_point end = Clock::now() + kShotPatience;
    for (;;) {
      if (std::optional<RgbPicture> taken = window_->Screenshot()) {
        shot = std::move(taken);
        if (shot->pixels != previous) {
          previous = shot->pixels;
          still_since = Clock::now();
        }
        const std::optional<MatchFigures> figures =
            placement_ ? Compare(*shot, *frame, *placement_)
                       : BestMatch(*shot, *frame, window_->ScreenSizes(), kMostOffset);
        if (figures) {
          outcome.figures = *figures;
          if (figures->Percent() <= kMostPercentDiffering) {
            placement_ = figures->placement;
            break;
          }
        }
      }
      if (Clock::now() > end || Clock::now() - still_since > kWindowStill) break;
      std::this_thread::sleep_for(kLookAgain);
    }
    if (!shot) {
      outcome.problem = "no screenshot of the window";
      return outcome;
    }
    seen_.push_back({stage, *shot, *frame});
    return outcome;
  }

  // Counts again the stages seen before the cells were found where they
  // are, and keeps the pictures of every stage and a list of the figures.
  void Finish(std::map<Stage, StageOutcome>& stages) {
    if (!placement_ && !seen_.empty()) {
      const auto [left, top] = window_->Origin();
      const auto [width, height] = window_->ScreenSizes().front();
      placement_ = Placement{left, top, width, height};
    }
    for (const Seen& seen : seen_) {
      StageOutcome& outcome = stages[seen.stage];
      RgbPicture differences;
      outcome.figures = Compare(seen.shot, seen.frame, *placement_, &differences);
      const std::string stem = folder_ + "/" + StageName(seen.stage);
      WritePicture(seen.shot, stem + "-window.ppm");
      WritePicture(seen.frame, stem + "-frame.ppm");
      WritePicture(differences, stem + "-differences.ppm");
      outcome.pictures = stem + "-{window,frame,differences}.ppm";
      std::ofstream(folder_ + "/figures.txt", std::ios::app)
          << StageName(seen.stage) << ": " << outcome.figures.Describe() << "\n";
    }
  }

 private:
  // How far from the window's corner the cells may start (padding, border).
  static constexpr int kMostOffset = 40;

  std::string folder_;
  std::string snapshot_path_;
  std::string last_frame_;
  std::unique_ptr<TerminalWindow> window_;
  std::optional<Placement> placement_;
  // The last screenshot and the frame of each stage.
  struct Seen {
    Stage stage;
    RgbPicture shot;
    RgbPicture frame;
  };
  std::vector<Seen> seen_;
};

}  // namespace

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::kSplitBoxes:
      return "split-boxes";
    case Stage::kSplitBoxesAfterSwitch:
      return "split-boxes-after-switch";
    case Stage::kTitle:
      return "title";
    case Stage::kTitleAfterSwitch:
      return "title-after-switch";
    case Stage::kWelcome:
      return "welcome";
    case Stage::kWelcomeAfterViewer:
      return "welcome-after-viewer";
  }
  return "?";
}

// (welcome) V, Esc, B, any key, X, B, T, any key, X, Q; then Q in the second run.
SessionOutcome RunSession(const std::string& terminal, const std::string& folder) {
  SessionOutcome outcome;
  Walk walk(terminal, folder);
  if (!walk.has_window()) {
    outcome.problem = "no terminal named " + terminal;
    return outcome;
  }
  auto stop = [&](const std::string& why) {
    outcome.problem = why + "\n" + walk.window().Logs();
    walk.Finish(outcome.stages);
    return outcome;
  };
  if (const std::string problem = walk.Start(); !problem.empty()) return stop(problem);
  if (!walk.AwaitNewFrame()) return stop("the welcome screen did not appear");
  outcome.stages[Stage::kWelcome] = walk.Observe(Stage::kWelcome);
  if (!walk.Key("v")) return stop("V did not open the viewer");
  if (!walk.Key("Escape")) return stop("Esc did not leave the viewer");
  outcome.stages[Stage::kWelcomeAfterViewer] = walk.Observe(Stage::kWelcomeAfterViewer);

  if (!walk.Key("b")) return stop("B did not bring the title screen");
  outcome.stages[Stage::kTitle] = walk.Observe(Stage::kTitle);

  if (!walk.Key("space", ShowsMainModule)) return stop("a key did not start the main module");
  AwaitSplitBoxSecond();
  if (!walk.Key("x")) return stop("X in the main module did not bring the exit screen");
  outcome.stages[Stage::kSplitBoxesAfterSwitch] = walk.Observe(Stage::kSplitBoxesAfterSwitch);

  if (!walk.Key("b", ShowsMainModule)) return stop("B did not start the main module again");
  if (!walk.Key("t")) return stop("T in the main module did not bring the title screen");
  outcome.stages[Stage::kTitleAfterSwitch] = walk.Observe(Stage::kTitleAfterSwitch);

  // Leaving ends the first run; the second opens at the exit screen.
  if (!walk.Key("space", ShowsMainModule)) return stop("a key did not start the main module");
  if (!walk.Key("x")) return stop("X in the main module did not bring the exit screen");
  AwaitSplitBoxSecond();
  if (!walk.Key("q")) return stop("the second run did not show the exit screen");
  outcome.stages[Stage::kSplitBoxes] = walk.Observe(Stage::kSplitBoxes);
  walk.window().Type("q");
  walk.Finish(outcome.stages);
  return outcome;
}

}  // namespace corvan::matrix
