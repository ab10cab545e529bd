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
constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 14;

// The sides of a believable character cell, in pixels.
constexpr int kSmallestCell = 4;
constexpr int kLargestCell = 64;

}  // namespace

// Each side within the believable range.
bool SaneCellSize(int width, int height) {
  return width >= kSmallestCell && width <= kLargestCell && height >= kSmallestCell &&
         height <= kLargestCell;
}

// Keeps the presentation and the reported cell.
void GraphicsPresenter::Use(GraphicsKind kind, KittyUpdate kitty_update, int cell_width,
                            int cell_height) {
  kind_ = kind;
  kitty_update_ = kitty_update;
  cell_width_ = cell_width;
  cell_height_ = cell_height;
}

// Images need the console fonts and their module (PNG for kitty, sixel),
// looked for when the first image is due.
bool GraphicsPresenter::ShowsImages() {
  if (kind_ == GraphicsKind::kBraille) return false;
  const bool usable =
      SystemFont(kDefaultCellHeight) != nullptr && SystemFont(8) != nullptr &&
      (kind_ == GraphicsKind::kKitty ? PngEncoderAvailable() : SixelEncoderAvailable());
  if (!usable) kind_ = GraphicsKind::kBraille;
  return usable;
}

// Kitty images are stretched by the terminal; sixel images are fitted to
// the terminal's cells here (the cell the terminal reports now, else the
// one it answered at start, else 8x14), and no tile reaches its last row.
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
  int cell_width = cell_width_, cell_height = cell_height_;
  int terminal_rows = kRows;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    terminal_rows = size.ws_row;
    if (SaneCellSize(size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row)) {
      cell_width = size.ws_xpixel / size.ws_col;
      cell_height = size.ws_ypixel / size.ws_row;
    }
  }
  if (!SaneCellSize(cell_width, cell_height)) {
    cell_width = kDefaultCellWidth;
    cell_height = kDefaultCellHeight;
  }
  frame = FitFrameToCells(frame, cell_width, cell_height);
  bytes = SixelTileSequence(sent_frame_ ? &*sent_frame_ : nullptr, frame, cell_width, cell_height,
                            terminal_rows);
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
