// The terminal emulators of the matrix, each driven as a user drives it:
// started on a display of its own with the program inside, keys typed
// into its window, a screenshot taken of what it shows.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/graphics/png_snapshot.h"

namespace corvan::matrix {

// One terminal emulator window running one command.
class TerminalWindow {
 public:
  virtual ~TerminalWindow() = default;
  // Starts the terminal with command inside, in the current folder, with
  // the extra environment entries given; empty, or why it cannot.
  virtual std::string Start(const std::vector<std::string>& command,
                            const std::vector<std::string>& environment) = 0;
  // What the display shows from its top-left corner, the window there.
  virtual std::optional<RgbPicture> Screenshot() = 0;
  // Types one key, named as X names keys ("b", "Escape", "space").
  virtual bool Type(const std::string& key) = 0;
  // The cell sizes (width, height) the window's font may give.
  virtual std::vector<std::pair<int, int>> CellSizes() const = 0;
  // The pixels (width, height) the screen's 80x25 cells may take: 80x25
  // of each cell size, or as the terminal measures its text area where a
  // cell is not a whole number of pixels.
  virtual std::vector<std::pair<int, int>> ScreenSizes() const;
  // Where the cells start in a screenshot, as the terminal is set up here:
  // the figures of a run where no screen agreed are counted there.
  virtual std::pair<int, int> Origin() const { return {0, 0}; }
  // What the terminal and its display wrote, for failure messages.
  virtual std::string Logs() const = 0;
};

// A terminal of the matrix.
struct TerminalKind {
  std::string name;
  // The programs it needs; the test is skipped when one is missing.
  std::vector<std::string> programs;
};

// Every terminal of the matrix, in the order they are tried.
const std::vector<TerminalKind>& MatrixTerminals();

// A window of the named terminal whose files (logs, screenshots) go to
// folder; nullptr for an unknown name.
std::unique_ptr<TerminalWindow> MakeTerminalWindow(const std::string& name,
                                                   const std::string& folder);

// The window kinds, each in a file of its own.
std::unique_ptr<TerminalWindow> MakeXWindow(const std::string& name, const std::string& folder);
std::unique_ptr<TerminalWindow> MakeSwayWindow(const std::string& folder);
std::unique_ptr<TerminalWindow> MakeBrowserWindow(const std::string& folder);

}  // namespace corvan::matrix
