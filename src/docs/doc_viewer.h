// The documentation viewer: Corvan.Doc shown twenty lines a page in text
// mode, with a prompt between pages and a message at the end, and the test
// whether a file can be opened for reading.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/next_step.h"
#include "launcher/program.h"

namespace corvan {

// The documentation file. The viewer and the documentation print both ask
// for it by this one spelling, so that the same rule of matching names finds
// the same file for both, whatever spellings the folder holds.
inline constexpr char kDocumentationFile[] = "Corvan.Doc";

// Sets result to -1 when the named file (its first 79 characters, up to a
// zero byte) can be opened for reading, else 0; an empty name is 0.
void FileExists(Program& program, const std::string& name, int16_t& result);

// Pages through the documentation; always returns WelcomeScreen.
NextStep DocViewer(Program& program);

}  // namespace corvan
