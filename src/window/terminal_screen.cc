// The window's terminal: libvterm's screen with the sixel image layer, and
// the composition of the PC picture from them.
#include "window/terminal_screen.h"

#include <algorithm>
#include <utility>

#include "console/cp437.h"
#include "host/graphics/sixel_image.h"
#include "window/cell_colours.h"

namespace corvan::window {
namespace {

// The PC's underline cursor: two scan lines near the cell's foot, the last
// one left free (the EGA's default for 14-line characters).
constexpr int kCursorFirstLine = 11;
// Together with the line above, this fills rows 11 and 12 of the 14 rows in a cell; row 13 stays
// the cell's background.
constexpr int kCursorLastLine = 12;
// Unpainted pixels of a decoded sixel image come as registers past the 16.
constexpr uint8_t kFirstUnpaintedRegister = 16;

// Gives one bit index per cell in image_cells_, row by row.
constexpr size_t CellIndex(int row, int column) {
  return static_cast<size_t>(row) * kColumns + column;
}

// Reading order, so positions compare as text does: (1,0) gives 80, which comes after (0,79) at
// 79.
constexpr int Order(CellPosition position) { return position.row * kColumns + position.column; }

}  // namespace

// first and last may be in either order, as when dragging backwards. Every cell between them in
// reading order counts, so whole rows in between are included.
bool Selection::Contains(CellPosition position) const {
  if (!active) return false;
  const int from = std::min(Order(first), Order(last));
  const int to = std::max(Order(first), Order(last));
  return Order(position) >= from && Order(position) <= to;
}

// image_ holds one value per screen pixel; -1 means no image is over that pixel.
TerminalScreen::TerminalScreen(const ConsoleFont& font,
                               std::function<void(std::string_view)> output)
    : font_(font),
      output_(std::move(output)),
      vterm_(vterm_new(kRows, kColumns)),
      screen_(vterm_obtain_screen(vterm_)),
      image_(static_cast<size_t>(kWidth) * kHeight, -1) {
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &TerminalScreen::OnOutput, this);
  // libvterm keeps a pointer to this table, so it is static rather than a local.
  static const VTermScreenCallbacks kCallbacks = {
      .damage = &TerminalScreen::OnDamage,
      .moverect = nullptr,
      .movecursor = &TerminalScreen::OnMoveCursor,
      .settermprop = &TerminalScreen::OnTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // With the alternate screen enabled, a program that switches to it gets a separate buffer.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

TerminalScreen::~TerminalScreen() { vterm_free(vterm_); }

// The screen is the splitter's sink: Pass feeds libvterm, while Sixel and SixelDisplayMode are
// handled here.
void TerminalScreen::Feed(std::string_view bytes) { splitter_.Feed(bytes, *this); }

void TerminalScreen::Pass(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

// Lays the image over the cells from the cursor (or the top-left corner in
// the sixel display mode) on.
void TerminalScreen::Sixel(std::string_view sequence) {
  // An image that cannot be decoded is dropped and leaves the picture as it was.
  const std::optional<SixelPicture> picture = DecodeSixel(sequence);
  if (!picture) return;
  const bool keep_unpainted = SixelKeepsUnpainted(sequence);
  // With cells of 8 by 14 pixels, a cursor at row 2, column 5 places the image's corner at pixel x
  // 40, y 28.
  const int left = sixel_display_mode_ ? 0 : cursor_.column * kCellWidth;
  const int top = sixel_display_mode_ ? 0 : cursor_.row * kCellHeight;
  // Parts of the image past the right or bottom edge are clipped, not wrapped.
  for (int y = 0; y < picture->height && top + y < kHeight; ++y) {
    for (int x = 0; x < picture->width && left + x < kWidth; ++x) {
      const size_t from = static_cast<size_t>(y) * picture->width + x;
      const bool painted = picture->registers[from] < kFirstUnpaintedRegister;
      // With background parameter 1, unpainted pixels leave whatever was there, image or text;
      // otherwise they become PC colour 0.
      if (!painted && keep_unpainted) continue;
      const size_t to = static_cast<size_t>(top + y) * kWidth + left + x;
      image_[to] = static_cast<int8_t>(painted ? NearestPcColour(picture->pixels[from]) : 0);
      // Each cell an image pixel lands in is marked, so that later text damage to that cell erases
      // the image there.
      image_cells_.set(CellIndex((top + y) / kCellHeight, (left + x) / kCellWidth));
    }
  }
  changed_ = true;
}

void TerminalScreen::Key(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(vterm_, key, modifiers);
}

void TerminalScreen::Character(char32_t character, VTermModifier modifiers) {
  vterm_keyboard_unichar(vterm_, static_cast<uint32_t>(character), modifiers);
}

// Decodes the UTF-8 text character by character.
void TerminalScreen::Type(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Continuation bytes from 0x80 to 0xBF found in lead position are read as two-byte leads. A
    // sequence cut short at the end uses only the bytes present.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. For C3
    // A9, this gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      character = (character << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += static_cast<size_t>(length);
    vterm_keyboard_unichar(vterm_, static_cast<uint32_t>(character), VTERM_MOD_NONE);
  }
}

void TerminalScreen::Paste(std::string_view text) {
  // Newlines become carriage returns, which is what Enter types. The paste brackets let a program
  // that asked for bracketed paste tell pasted text from typing.
  std::string lines(text);
  for (char& byte : lines) {
    if (byte == '\n') byte = '\r';
  }
  vterm_keyboard_start_paste(vterm_);
  Type(lines);
  vterm_keyboard_end_paste(vterm_);
}

int TerminalScreen::OnDamage(VTermRect rect, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  // Text drawn over cells erases the image pixels in them, so new text replaces an image beneath
  // it.
  self->DropImage(rect);
  self->changed_ = true;
  return 1;
}

int TerminalScreen::OnMoveCursor(VTermPos position, VTermPos, int, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  self->cursor_ = {position.row, position.col};
  self->changed_ = true;
  return 1;
}

int TerminalScreen::OnTermProp(VTermProp property, VTermValue* value, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  if (property == VTERM_PROP_CURSORVISIBLE) {
    self->cursor_visible_ = value->boolean != 0;
    self->changed_ = true;
  }
  return 1;
}

void TerminalScreen::OnOutput(const char* bytes, size_t length, void* user) {
  // Bytes libvterm produces, such as key encodings and answers to queries, go to the output
  // callback given at construction.
  static_cast<TerminalScreen*>(user)->output_(std::string_view(bytes, length));
}

void TerminalScreen::DropImage(VTermRect rect) {
  // The rectangle's end row and end column are exclusive, and both ends are clamped to the screen.
  for (int row = std::max(rect.start_row, 0); row < std::min(rect.end_row, kRows); ++row) {
    for (int column = std::max(rect.start_col, 0); column < std::min(rect.end_col, kColumns);
         ++column) {
      if (!image_cells_.test(CellIndex(row, column))) continue;
      image_cells_.reset(CellIndex(row, column));
      // All 14 pixel lines of a marked cell go back to -1, so its text shows again.
      for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
        std::fill_n(image_.begin() + static_cast<ptrdiff_t>(y) * kWidth + column * kCellWidth,
                    kCellWidth, int8_t{-1});
      }
    }
  }
}

// The glyph of a cell's character in its colours: the PC glyph of the CP437
// character it shows, as the program's own frames draw it; a character
// outside CP437 as the glyph set shows it, if it does.
void TerminalScreen::DrawCell(Frame& frame, CellPosition position, BlinkPhases phases,
                              bool reversed) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{position.row, position.column}, &cell);
  uint8_t foreground = PcColour(cell.fg);
  uint8_t background = PcColour(cell.bg);
  // Bold brightens a dark colour the way the PC's intensity bit does: red 4 becomes 12.
  if (cell.attrs.bold && foreground < 8) foreground = static_cast<uint8_t>(foreground + 8);
  // The selection toggles reversal, so a reverse-video cell inside the selection shows its normal
  // colours.
  if (cell.attrs.reverse != reversed) std::swap(foreground, background);
  const char32_t character = cell.chars[0] == 0 ? U' ' : cell.chars[0];
  const bool hidden = cell.attrs.blink && !phases.text_on;
  const int x = position.column * kCellWidth, y = position.row * kCellHeight;
  uint8_t byte = 0;
  // A visible CP437 character on black is drawn by DrawGlyph, as the program's own frames draw it.
  // Any other background, a blinking character in its hidden phase, or a character outside CP437
  // goes through the pixel loop below, which paints the background too.
  if (!hidden && background == 0 && UnicodeToCp437(character, byte)) {
    DrawGlyph(frame, x, y, font_, byte, foreground);
    return;
  }
  // A hidden cell keeps rows null and comes out as plain background. Otherwise the glyph is looked
  // up by its Unicode value first, then by the Unicode form of its CP437 code.
  const uint8_t* rows = hidden ? nullptr : font_.Glyph(character);
  if (rows == nullptr && !hidden && UnicodeToCp437(character, byte)) {
    rows = font_.Glyph(Cp437ToUnicode(byte));
  }
  for (int dy = 0; dy < kCellHeight; ++dy) {
    // Glyph rows past the font's height draw as background. Bit 7 of each row is the leftmost
    // pixel.
    const uint8_t bits = rows == nullptr || dy >= font_.height() ? 0 : rows[dy];
    for (int dx = 0; dx < kCellWidth; ++dx) {
      frame.pixels[static_cast<size_t>(y + dy) * kWidth + x + dx] =
          (bits & (0x80 >> dx)) ? foreground : background;
    }
  }
}

Frame TerminalScreen::Compose(BlinkPhases phases, const Selection& selection) const {
  // The frame starts all black (colour 0).
  Frame frame{kWidth, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight, 0)};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const CellPosition position{row, column};
      const bool selected = selection.Contains(position);
      // Selected cells are drawn reversed, and image pixels over them are inverted in the PC
      // palette as 15 - colour, so blue 1 becomes 14.
      DrawCell(frame, position, phases, selected);
      if (!image_cells_.test(CellIndex(row, column))) continue;
      for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
        for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) {
          const int8_t colour = image_[static_cast<size_t>(y) * kWidth + x];
          // Pixels at -1 let the cell's text show through.
          if (colour < 0) continue;
          frame.pixels[static_cast<size_t>(y) * kWidth + x] =
              static_cast<uint8_t>(selected ? 15 - colour : colour);
        }
      }
    }
  }
  // The cursor is drawn last, over text. It takes the cell's foreground, or its background in
  // reverse video, and ignores bold and selection.
  if (CursorBlinks() && phases.cursor_on) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{cursor_.row, cursor_.column}, &cell);
    const uint8_t colour = cell.attrs.reverse ? PcColour(cell.bg) : PcColour(cell.fg);
    for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
      const size_t start = static_cast<size_t>(cursor_.row * kCellHeight + line) * kWidth +
                           cursor_.column * kCellWidth;
      std::fill_n(frame.pixels.begin() + static_cast<ptrdiff_t>(start), kCellWidth, colour);
    }
  }
  return frame;
}

// The cursor shows in text only, never over an image.
bool TerminalScreen::CursorBlinks() const {
  // The bounds check comes first because cursor_ is used as an index into image_cells_.
  return cursor_visible_ && cursor_.row >= 0 && cursor_.row < kRows && cursor_.column >= 0 &&
         cursor_.column < kColumns && !image_cells_.test(CellIndex(cursor_.row, cursor_.column));
}

bool TerminalScreen::AnythingBlinks() const {
  // True when a later blink phase could change the picture: a visible cursor, or a blinking cell
  // with no image over it.
  if (CursorBlinks()) return true;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
      if (cell.attrs.blink && !image_cells_.test(CellIndex(row, column))) return true;
    }
  }
  return false;
}

std::string TerminalScreen::SelectedText(const Selection& selection) const {
  std::string text;
  if (!selection.active) return text;
  CellPosition from = selection.first, to = selection.last;
  // The two ends are put into reading order first.
  if (Order(to) < Order(from)) std::swap(from, to);
  for (int row = from.row; row <= to.row; ++row) {
    const int start = row == from.row ? from.column : 0;
    const int end = row == to.row ? to.column + 1 : kColumns;
    // Leaves room for four UTF-8 bytes per cell, plus one.
    std::string line(static_cast<size_t>(end - start) * 4 + 1, '\0');
    const size_t length = vterm_screen_get_text(screen_, line.data(), line.size(),
                                                VTermRect{row, row + 1, start, end});
    line.resize(length);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
    if (row < to.row) text += '\n';
  }
  return text;
}

// Reads and clears the flag, so each change is reported once.
bool TerminalScreen::TakeChanged() { return std::exchange(changed_, false); }

}  // namespace corvan::window
