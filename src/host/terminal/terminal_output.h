// Writing to the terminal beside curses: bytes sent straight after what
// curses has buffered (images, synchronized updates, requests), a curses
// step whose output goes nowhere, and the bytes that undo the program's
// modes for the signal handlers.
#pragma once

#include <string>
#include <string_view>

namespace corvan {

// Writes bytes straight to the terminal, after what stdio holds.
void WriteBytes(std::string_view bytes);

// Runs step with standard output sent to /dev/null; false, without running
// it, when the output cannot be turned away.
bool WithOutputDiscarded(void (*step)());

// The terminfo capabilities that undo the program's modes (attributes,
// cursor, alternate screen) of the current curses terminal.
std::string ResetBytes();

}  // namespace corvan
