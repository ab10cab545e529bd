// The terminal host's graphics modes: the choice between kitty graphics,
// sixel and braille, the image of each changed frame (only the changes
// once the terminal shows a frame), the braille art drawn through ncursesw,
// and the PNG snapshot named by CORVAN_SNAPSHOT.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "host/graphics/braille_art.h"
#include "host/graphics/font_file.h"
#include "host/graphics/frame_fit.h"
#include "host/graphics/kitty_image.h"
#include "host/graphics/png_snapshot.h"
#include "host/graphics/sixel_image.h"
#include "host/graphics/sixel_tiles.h"
#include "host/terminal/presentation.h"
#include "host/terminal/terminal_host.h"

namespace corvan {
namespace {

constexpr const char* kGraphicsVariable = "CORVAN_GRAPHICS";
constexpr const char* kSnapshotVariable = "CORVAN_SNAPSHOT";
// How long the terminal may take to answer the probe.
constexpr int kProbeDeadlineMs = 400;
constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 14;

}  // namespace

// Chooses kitty graphics, sixel or braille the first time the terminal
// starts: as the program that handed the terminal over chose, or afresh.
// The terminal is asked only when the run starts in a graphics mode (a
// run that starts in text mode never leaves it), outside the synchronized
// update a switch left open; a choice made so is handed on.
void TerminalHost::ChooseGraphicsOnce(bool graphics_at_start) {
  if (graphics_chosen_) return;
  graphics_chosen_ = true;
  std::optional<Presentation> presentation = ParsePresentation(std::getenv(kPresentationVariable));
  if (!presentation) {
    bool probed = false;
    presentation = ChoosePresentation(
        std::getenv(kGraphicsVariable), ProcessTerminalEnvironment(),
        [&] {
          if (!graphics_at_start) return ProbeAnswer{};
          probe_answer_ = ProbeTerminal(STDIN_FILENO, STDOUT_FILENO, kProbeDeadlineMs,
                                        end_synchronized_update_);
          return probe_answer_;
        },
        probed);
    if (!probed || graphics_at_start) {
      setenv(kPresentationVariable, PresentationText(*presentation).c_str(), 1);
    }
  }
  graphics_kind_ = presentation->kind;
  kitty_edits_ = presentation->kitty_update == KittyUpdate::kOneChunkEdits;
  probe_answer_.cell_width = presentation->cell_width;
  probe_answer_.cell_height = presentation->cell_height;
}

// Draws a graphics-mode screen the chosen way, the cursor hidden. Images
// need the console fonts and their module (PNG for kitty, sixel), looked
// for when the first image is due; braille art stands in when either is
// missing.
void TerminalHost::DrawGraphics(Screen& screen) {
  if (cursor_shown_ != 0) {
    curs_set(0);
    cursor_shown_ = 0;
  }
  if (graphics_kind_ != GraphicsKind::kBraille && !ImagesUsable()) {
    graphics_kind_ = GraphicsKind::kBraille;
  }
  if (graphics_kind_ == GraphicsKind::kBraille) {
    DrawBraille(screen);
    graphics_shown_ = true;
    return;
  }
  if (!graphics_shown_) {
    erase();  // the terminal's own cells stay blank under the image
    refresh();
    graphics_shown_ = true;
  }
  const ConsoleFont* font = SystemFont(FrameCellHeight(screen));
  const Frame frame = ComposeFrame(screen, *font);
  if (graphics_kind_ == GraphicsKind::kKitty) {
    SendImageBytes(
        KittyFrameSequence(sent_frame_ ? &*sent_frame_ : nullptr, frame,
                           kitty_edits_ ? KittyUpdate::kOneChunkEdits : KittyUpdate::kWholeFrames));
    sent_frame_ = frame;
  } else {
    SendSixelFrame(frame);
  }
}

// True when the console fonts and the chosen kind's encoder are at hand.
bool TerminalHost::ImagesUsable() {
  if (SystemFont(kDefaultCellHeight) == nullptr || SystemFont(8) == nullptr) return false;
  return graphics_kind_ == GraphicsKind::kKitty ? PngEncoderAvailable() : SixelEncoderAvailable();
}

// Draws every damaged row (all rows when pixels changed) as braille art,
// cells written as text as their characters.
void TerminalHost::DrawBraille(Screen& screen) {
  for (int row = 1; row <= kRows; ++row) {
    if (!screen.PixelsDamaged() && !screen.RowDamaged(row)) continue;
    for (int column = 1; column <= kColumns; ++column) {
      if (screen.WrittenInGraphics(row, column)) {
        const Cell& cell = screen.At(row, column);
        PutGlyph(row, column, Cp437ToUnicode(cell.ch), cell.attribute & 15);
        continue;
      }
      const BrailleCell art = BrailleForCell(screen, row, column);
      PutGlyph(row, column, art.colour == 0 ? U' ' : art.glyph, art.colour);
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// Writes image bytes after what ncurses has buffered.
void TerminalHost::SendImageBytes(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fflush(stdout);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

// Sends a frame fitted to the terminal's cells as sixel: the whole of it
// first, then the changed cells as opaque tiles.
void TerminalHost::SendSixelFrame(const Frame& frame) {
  int cell_width = probe_answer_.cell_width, cell_height = probe_answer_.cell_height;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
      SaneCellSize(size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row)) {
    cell_width = size.ws_xpixel / size.ws_col;
    cell_height = size.ws_ypixel / size.ws_row;
  }
  if (!SaneCellSize(cell_width, cell_height)) {
    cell_width = kDefaultCellWidth;
    cell_height = kDefaultCellHeight;
  }
  Frame scaled = FitFrameToCells(frame, cell_width, cell_height);
  SendImageBytes(SixelTileSequence(sent_frame_ ? &*sent_frame_ : nullptr, scaled, cell_width,
                                   cell_height, LINES));
  sent_frame_ = std::move(scaled);
}

// Forgets the graphics shown so that text mode repaints the whole terminal;
// a kitty image is deleted, as the terminal would keep it over the text.
void TerminalHost::LeaveGraphics() {
  if (!graphics_shown_) return;
  if (graphics_kind_ == GraphicsKind::kKitty) SendImageBytes(KittyDeleteSequence());
  graphics_shown_ = false;
  sent_frame_.reset();
  clear();
  cursor_shown_ = -1;
}

// Writes the composed frame to the file CORVAN_SNAPSHOT names, if any.
void TerminalHost::WriteSnapshot(const Screen& screen) {
  const char* path = std::getenv(kSnapshotVariable);
  if (path == nullptr || *path == '\0') return;
  const ConsoleFont* font = SystemFont(FrameCellHeight(screen));
  if (font == nullptr) return;
  ReplaceWithPngSnapshot(ComposeFrame(screen, *font), path);
}

}  // namespace corvan
