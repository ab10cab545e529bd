// The terminal matrix: the program in mode 9 in real terminal emulators
// (each a test of its own, run by CTest under the label terminal_matrix),
// its screens in the window compared with the frames it composed (at most
// 1% of the pixels may differ). Screens a terminal is known to show wrong
// today are listed in known_faults.cc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "terminal_matrix/known_faults.h"
#include "terminal_matrix/matrix_session.h"
#include "terminal_matrix/processes.h"
#include "terminal_matrix/terminal_window.h"

namespace corvan::matrix {
namespace {

// The program missing from the terminal's needs, or empty.
std::string MissingProgram(const std::string& terminal) {
  for (const TerminalKind& kind : MatrixTerminals()) {
    if (kind.name != terminal) continue;
    for (const std::string& program : kind.programs) {
      if (!OnPath(program)) return program;
    }
  }
  return "";
}

class TerminalMatrix : public ::testing::TestWithParam<std::string> {
 protected:
  // One walk per terminal and process, shared by its stages' tests.
  static const SessionOutcome& Session(const std::string& terminal) {
    static std::map<std::string, SessionOutcome> sessions;
    auto found = sessions.find(terminal);
    if (found == sessions.end()) {
      unsetenv("TMUX");
      unsetenv("STY");
      found = sessions
                  .emplace(terminal,
                           RunSession(terminal, std::string(CORVAN_MATRIX_OUTPUT) + "/" + terminal))
                  .first;
    }
    return found->second;
  }

  // Checks one stage against its frame, or skips it as a known fault.
  void CheckStage(Stage stage) {
    const std::string& terminal = GetParam();
    if (const std::string missing = MissingProgram(terminal); !missing.empty()) {
      GTEST_SKIP() << missing << " is not installed (make test installs it)";
    }
    const SessionOutcome& session = Session(terminal);
    const auto found = session.stages.find(stage);
    const bool agrees = found != session.stages.end() && found->second.reached &&
                        found->second.problem.empty() &&
                        found->second.figures.Percent() <= kMostPercentDiffering;
    const std::string seen = found == session.stages.end()
                                 ? "not reached: " + session.problem
                                 : found->second.figures.Describe() + "; " + found->second.problem +
                                       " pictures: " + found->second.pictures;
    Verdicts verdicts;
    verdicts.Judge(terminal, StageName(stage), agrees, seen);
    verdicts.Report();
  }
};

TEST_P(TerminalMatrix, WelcomeScreen) { CheckStage(Stage::kWelcome); }
TEST_P(TerminalMatrix, WelcomeScreenAfterTheViewer) { CheckStage(Stage::kWelcomeAfterViewer); }
TEST_P(TerminalMatrix, TitleScreen) { CheckStage(Stage::kTitle); }
TEST_P(TerminalMatrix, SplitBoxesAfterASwitch) { CheckStage(Stage::kSplitBoxesAfterSwitch); }
TEST_P(TerminalMatrix, TitleScreenAfterASwitch) { CheckStage(Stage::kTitleAfterSwitch); }
TEST_P(TerminalMatrix, SplitBoxesInTheSameProcess) { CheckStage(Stage::kSplitBoxes); }

std::vector<std::string> TerminalNames() {
  std::vector<std::string> names;
  for (const TerminalKind& kind : MatrixTerminals()) names.push_back(kind.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalMatrix, ::testing::ValuesIn(TerminalNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace corvan::matrix
