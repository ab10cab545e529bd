#include "terminal_matrix/terminal_window.h"
namespace corvan::matrix {
std::unique_ptr<TerminalWindow> MakeSwayWindow(const std::string&) { return nullptr; }
}  // namespace corvan::matrix
