// Frames shown through the kitty graphics protocol (kitty, Ghostty,
// WezTerm, Konsole): one image, always the same image id, placed at the
// terminal's top-left cell and stretched by the terminal over 80x25 cells.
// A new frame replaces the image in place. Where the terminal applies
// edits of an image's pixels reliably, a changed rectangle whose picture
// fits one command (one chunk) is written into the image instead, when
// that is smaller: edits sent in several chunks are garbled by some kitty
// versions and ignored by Konsole, so none is ever sent. The image is
// deleted when text mode returns and at the end. Pictures travel as PNG in
// the PC palette, base64-encoded in chunks as the protocol asks.
#pragma once

#include <string>
#include <string_view>

#include "console/frame.h"

namespace corvan {

// The image id the program's frames use.
inline constexpr int kKittyImageId = 1;

// How a terminal may be brought from one frame to the next.
enum class KittyUpdate {
  kWholeFrames,    // every new frame replaces the image
  kOneChunkEdits,  // or a one-chunk edit of its pixels, when smaller
};

// The most base64 payload one command carries.
inline constexpr size_t kKittyChunkBytes = 4096;

// The bytes that bring the terminal from showing shown (nullptr: nothing)
// to showing next; empty when nothing changed.
std::string KittyFrameSequence(const Frame* shown, const Frame& next, KittyUpdate update);

// The bytes that delete the image, its placement and its data.
std::string KittyDeleteSequence();

// Standard base64 of bytes, with padding.
std::string Base64(std::string_view bytes);

}  // namespace corvan
