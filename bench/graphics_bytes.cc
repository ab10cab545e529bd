// The bytes a terminal is sent for the split-box animation (the exit
// screen's longest run of frames): each frame whole, and each frame as its
// changes, in sixel (opaque tiles, or whole rows where cells are not
// whole pixels wide) and in kitty graphics (whole frames,
// and one-chunk edits where the terminal applies them).
#include <cstdio>
#include <string>
#include <vector>

#include "host/graphics/frame_fit.h"
#include "host/graphics/kitty_image.h"
#include "host/graphics/sixel_image.h"
#include "host/graphics/sixel_tiles.h"
#include "split_box_frames.h"

// Sums the bytes of every frame sent by encode(shown or nullptr, frame).
template <typename Encode>
size_t AnimationBytes(const std::vector<corvan::Frame>& frames, bool by_change, Encode encode) {
  size_t bytes = 0;
  const corvan::Frame* shown = nullptr;
  for (const corvan::Frame& frame : frames) {
    bytes += encode(by_change ? shown : nullptr, frame).size();
    shown = &frame;
  }
  return bytes;
}

int main() {
  const std::vector<corvan::Frame> frames = corvan::SplitBoxFrames();
  if (frames.empty()) {
    std::fprintf(stderr, "graphics_bytes: the console fonts are missing\n");
    return 1;
  }
  std::printf("split-box animation, %zu frames of 640x350\n", frames.size());
  std::printf("%-13s %14s %14s\n", "", "whole frames", "changes only");
  // Sixel on an 80x25 terminal of 8x14 cells.
  const auto sixel = [](const corvan::Frame* shown, const corvan::Frame& frame) {
    return corvan::SixelTileSequence(shown, frame, 25);
  };
  std::printf("%-13s %14zu %14zu\n", "sixel", AnimationBytes(frames, false, sixel),
              AnimationBytes(frames, true, sixel));
  // Sixel on xterm.js's cells of 8.425x16 pixels: the frame fitted to
  // 674x400, changes as whole rows from the left edge.
  std::vector<corvan::Frame> wide;
  for (const corvan::Frame& frame : frames) wide.push_back(corvan::FitFrame(frame, 674, 400));
  std::printf("%-13s %14zu %14zu\n", "sixel, 8.4x16", AnimationBytes(wide, false, sixel),
              AnimationBytes(wide, true, sixel));
  // Kitty where edits are not applied reliably (a changed frame goes
  // whole), and where they are (one-chunk edits).
  const auto kitty_whole = [](const corvan::Frame* shown, const corvan::Frame& frame) {
    return corvan::KittyFrameSequence(shown, frame, corvan::KittyUpdate::kWholeFrames);
  };
  const auto kitty_edits = [](const corvan::Frame* shown, const corvan::Frame& frame) {
    return corvan::KittyFrameSequence(shown, frame, corvan::KittyUpdate::kOneChunkEdits);
  };
  std::printf("%-13s %14zu %14zu\n", "kitty", AnimationBytes(frames, false, kitty_whole),
              AnimationBytes(frames, true, kitty_whole));
  std::printf("%-13s %14zu %14zu\n", "kitty, edits", AnimationBytes(frames, false, kitty_edits),
              AnimationBytes(frames, true, kitty_edits));
  return 0;
}
