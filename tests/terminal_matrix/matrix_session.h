// One walk of the program through the screens of the matrix in one
// terminal, mode 9 throughout: the welcome screen, then after the viewer (V,
// Esc), the title screen (B), the exit screen's split boxes after a switch
// (any key, then X in the main module), the title screen after a switch (B,
// then T), and the split boxes in a run that starts at the exit screen (a
// second run, after X and Q). At each, a screenshot of the window is compared with the
// frame the program composed (its CORVAN_SNAPSHOT) until they agree or
// the window stops changing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "terminal_matrix/frame_match.h"
#include "terminal_matrix/terminal_window.h"

namespace corvan::matrix {

enum class Stage {
  kWelcome,                // the first screen of a run, the probe's choice
  kWelcomeAfterViewer,     // the welcome screen after V, then Esc
  kTitle,                  // the title screen, in the same process
  kSplitBoxesAfterSwitch,  // the exit screen after the main module handed back
  kTitleAfterSwitch,       // the title screen after the main module handed back
  kSplitBoxes,             // the exit screen at start, in the same process
};

// How a stage's screen is named in messages and file names.
const char* StageName(Stage stage);

// What was seen at one stage.
struct StageOutcome {
  bool reached = false;  // the program showed the stage's screen
  std::string problem;   // why it was not reached, or what else went wrong
  MatchFigures figures;  // the last comparison
  std::string pictures;  // where the screenshot, the frame and the differences are
};

// The share of differing pixels a stage may have.
inline constexpr double kMostPercentDiffering = 1.0;

// Walks the program through every stage in a window of the terminal
// named; the terminal's files go to folder (made afresh). The outcome of
// each stage reached; problem says why the walk stopped early.
struct SessionOutcome {
  std::map<Stage, StageOutcome> stages;
  std::string problem;
};
SessionOutcome RunSession(const std::string& terminal, const std::string& folder);

}  // namespace corvan::matrix
