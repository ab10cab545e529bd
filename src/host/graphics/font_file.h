// The console fonts on disk: PSF files, plain or gzip-compressed, read with
// zlib; and the PC glyph sets, 14 and 8 pixels high, composed once from the
// system's VGA fonts of the package console-setup-linux (Uni2 for letters
// and signs, FullGreek for the box-drawing lines).
#pragma once

#include <optional>
#include <string>

#include "console/console_font.h"

namespace corvan {

// The library that reads the compressed font files, opened when a font is
// first read.
inline constexpr char kZlibLibrary[] = "libz.so.1";

// Reads a PSF font file, gzip-compressed or not; nullopt when it cannot.
std::optional<ConsoleFont> LoadFontFile(const std::string& path);

// The PC glyph set height pixels high (8 or 14), composed on first use;
// nullptr when the Uni2 font of that height is not installed (the FullGreek
// one may be missing: the box lines are then Uni2's single ones).
const ConsoleFont* SystemFont(int height);

}  // namespace corvan
