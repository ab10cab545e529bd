// The images of the graphics modes: frames composed in the PC glyphs,
// encoded as kitty graphics or sixel, scaled for sixel to the terminal's
// character cells, and the PNG snapshots.
#include "host/graphics/graphics_presenter.h"

#include <sys/ioctl.h>

#include <cstdlib>
#include <utility>

#include "host/graphics/font_file.h"
#include "host/graphics/frame_fit.h"
#include "host/graphics/kitty_image.h"
#include "host/graphics/png_snapshot.h"
#include "host/graphics/sixel_image.h"
#include "host/graphics/sixel_tiles.h"

namespace corvan {
namespace {

constexpr const char* kSnapshotVariable = "CORVAN_SNAPSHOT";
// The console font whose cells make the PC's screen.
constexpr int kPcCellHeight = 14;

}  // namespace

// Keeps the presentation and the terminal's pixels.
void GraphicsPresenter::Use(GraphicsKind kind, KittyUpdate kitty_update,
                            const TerminalPixels& told) {
  kind_ = kind;
  kitty_update_ = kitty_update;
  told_ = told;
}

// Images need the console fonts and their module (PNG for kitty, sixel),
// looked for when the first image is due.
bool GraphicsPresenter::ShowsImages() {
  if (kind_ == GraphicsKind::kBraille) return false;
  const bool usable =
      SystemFont(kPcCellHeight) != nullptr && SystemFont(8) != nullptr &&
      (kind_ == GraphicsKind::kKitty ? PngEncoderAvailable() : SixelEncoderAvailable());
  if (!usable) kind_ = GraphicsKind::kBraille;
  return usable;
}

// Kitty images are stretched by the terminal; sixel images are fitted to
// the screen's pixels here, and no tile reaches the terminal's last row.
std::string GraphicsPresenter::ImageBytes(const Screen& screen, int fd) {
  const ConsoleFont* font = SystemFont(FrameCellHeight(screen));
  if (font == nullptr) return {};
  Frame frame = ComposeFrame(screen, *font);
  std::string bytes;
  if (kind_ == GraphicsKind::kKitty) {
    bytes = KittyFrameSequence(sent_frame_ ? &*sent_frame_ : nullptr, frame, kitty_update_);
    sent_frame_ = std::move(frame);
    return bytes;
  }
  winsize size{};
  const bool sized = ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0;
  const ScreenPixels pixels = ChooseScreenPixels(told_, sized ? &size : nullptr);
  if (frame.width != pixels.width || frame.height != pixels.height) {
    frame = FitFrame(frame, pixels.width, pixels.height);
  }
  bytes =
      SixelTileSequence(sent_frame_ ? &*sent_frame_ : nullptr, frame, sized ? size.ws_row : kRows);
  sent_frame_ = std::move(frame);
  return bytes;
}

// Forgets what the terminal shows; deletes a kitty image.
std::string GraphicsPresenter::LeaveBytes() {
  if (!shown_) return {};
  Forget();
  return kind_ == GraphicsKind::kKitty ? KittyDeleteSequence() : std::string();
}

// Nothing shown, nothing sent.
void GraphicsPresenter::Forget() {
  shown_ = false;
  sent_frame_.reset();
}

// The kitty deletion of the one image id the program uses.
std::string GraphicsPresenter::HandedImageBytes() { return KittyDeleteSequence(); }

// Composes and writes the snapshot through a hidden temporary file.
void GraphicsPresenter::WriteSnapshot(const Screen& screen) {
  const char* path = std::getenv(kSnapshotVariable);
  if (path == nullptr || *path == '\0') return;
  const ConsoleFont* font = SystemFont(FrameCellHeight(screen));
  if (font == nullptr) return;
  ReplaceWithPngSnapshot(ComposeFrame(screen, *font), path);
}

}  // namespace corvan
