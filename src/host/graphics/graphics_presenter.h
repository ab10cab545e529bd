// The presenter of the graphics modes: what the terminal is sent for each
// frame of a graphics-mode screen in the presentation chosen for the run,
// kitty graphics or sixel images (only what changed once the terminal
// shows a frame), or braille art, which the terminal draws as cells. It
// composes frames and encodes them; it never draws on the terminal itself:
// the terminal host writes the bytes it hands out, and the PNG snapshot
// named by CORVAN_SNAPSHOT receives every composed frame shown.
#pragma once

#include <optional>
#include <string>

#include "console/frame.h"
#include "console/screen.h"
#include "host/graphics/kitty_image.h"
#include "host/graphics/screen_pixels.h"

namespace corvan {

enum class GraphicsKind { kBraille, kSixel, kKitty };

class GraphicsPresenter {
 public:
  // Takes the presentation chosen for the run, how kitty images are
  // updated, and what the terminal told of its pixels.
  void Use(GraphicsKind kind, KittyUpdate kitty_update, const TerminalPixels& told);
  GraphicsKind kind() const { return kind_; }

  // True when the screen's frame goes out as an image; falls back to
  // braille for good when the fonts or the encoder are missing.
  bool ShowsImages();
  // True until the terminal shows a graphics screen; then the terminal's
  // own cells are to be blanked under the first image.
  bool shown() const { return shown_; }
  void MarkShown() { shown_ = true; }

  // The bytes that show the screen's frame as an image: the whole frame
  // first, then what changed (kitty: whole frames, or one-chunk edits where
  // the terminal applies them; sixel: opaque tiles of the changed cells).
  // The terminal's size is read from fd.
  std::string ImageBytes(const Screen& screen, int fd);
  // The bytes that take the graphics away (a kitty image would stay over
  // text); the next frame is sent whole.
  std::string LeaveBytes();
  // Forgets what a terminal showed: it starts afresh.
  void Forget();
  // The bytes that delete a kitty image the program before left.
  static std::string HandedImageBytes();

  // Writes the composed frame to the file CORVAN_SNAPSHOT names, if any.
  static void WriteSnapshot(const Screen& screen);

 private:
  GraphicsKind kind_ = GraphicsKind::kBraille;
  KittyUpdate kitty_update_ = KittyUpdate::kWholeFrames;
  TerminalPixels told_;
  bool shown_ = false;
  // The frame the terminal shows as an image (fitted to the screen's
  // pixels for sixel), which the next one is compared with.
  std::optional<Frame> sent_frame_;
};

}  // namespace corvan
