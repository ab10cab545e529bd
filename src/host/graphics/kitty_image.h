// Frames shown through the kitty graphics protocol (kitty, Ghostty,
// WezTerm, Konsole): one image, always the same image id, placed at the
// terminal's top-left cell and stretched by the terminal over 80x25 cells.
// A new frame replaces the image in place, or only its changed rectangle
// is written into it when that is smaller; the image is deleted when text
// mode returns and at the end. Pictures travel as PNG in the PC palette,
// base64-encoded in chunks as the protocol asks.
#pragma once

#include <string>
#include <string_view>

#include "console/frame.h"

namespace corvan {

// The image id the program's frames use.
inline constexpr int kKittyImageId = 1;

// The bytes that bring the terminal from showing shown (nullptr: nothing)
// to showing next; empty when nothing changed.
std::string KittyFrameSequence(const Frame* shown, const Frame& next);

// The bytes that delete the image, its placement and its data.
std::string KittyDeleteSequence();

// Standard base64 of bytes, with padding.
std::string Base64(std::string_view bytes);

}  // namespace corvan
