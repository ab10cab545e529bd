// The matrix's terminals and the window kind each needs.
#include "terminal_matrix/terminal_window.h"

namespace corvan::matrix {

// Cheapest first.
const std::vector<TerminalKind>& MatrixTerminals() {
  // Built once, on the first call, so every caller sees the same entries in the same order.
  static const std::vector<TerminalKind> kinds = {
      {"xterm", {"Xvfb", "xterm", "xdotool", "import"}},
      {"mlterm", {"Xvfb", "mlterm", "xdotool", "import"}},
      {"foot", {"sway", "foot", "grim", "wtype"}},
      {"kitty", {"Xvfb", "kitty", "xdotool", "import"}},
      {"xtermjs", {"chromium", "node", "python3"}},
      {"konsole", {"Xvfb", "konsole", "xdotool", "import"}},
  };
  return kinds;
}

// 80x25 of each cell size.
std::vector<std::pair<int, int>> TerminalWindow::ScreenSizes() const {
  std::vector<std::pair<int, int>> sizes;
  // Each cell size is scaled to 80 columns by 25 rows; {8, 14} gives 640x350. CellSizes is
  // virtual, so an X window's measured cell sizes feed in here.
  for (const auto& [width, height] : CellSizes()) sizes.emplace_back(80 * width, 25 * height);
  return sizes;
}

std::unique_ptr<TerminalWindow> MakeTerminalWindow(const std::string& name,
                                                   const std::string& folder) {
  // foot and xtermjs have window kinds of their own; every other listed name runs on an X display.
  if (name == "foot") return MakeSwayWindow(folder);
  if (name == "xtermjs") return MakeBrowserWindow(folder);
  for (const TerminalKind& kind : MatrixTerminals()) {
    if (kind.name == name) return MakeXWindow(name, folder);
  }
  // A name not in MatrixTerminals gets no window.
  return nullptr;
}

}  // namespace corvan::matrix
