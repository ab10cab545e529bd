// The console fonts on disk: PSF files, plain or gzip-compressed, read with
// zlib; and the system's VGA fonts of the package console-setup-linux, one
// 14 and one 8 pixels high, loaded once.
#pragma once

#include <optional>
#include <string>

#include "console/console_font.h"

namespace corvan {

// Reads a PSF font file, gzip-compressed or not; nullopt when it cannot.
std::optional<ConsoleFont> LoadFontFile(const std::string& path);

// The system VGA font with glyphs height pixels high (8 or 14), loaded on
// first use; nullptr when it is not installed.
const ConsoleFont* SystemFont(int height);

}  // namespace corvan
