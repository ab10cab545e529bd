#include "terminal_matrix/terminal_window.h"
namespace corvan::matrix {
std::unique_ptr<TerminalWindow> MakeBrowserWindow(const std::string&) { return nullptr; }
}  // namespace corvan::matrix
