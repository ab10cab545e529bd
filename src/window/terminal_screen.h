// The window's terminal: libvterm keeps the 80x25 cells, the cursor and the
// modes; sixel images the program sends are decoded into a pixel layer laid
// over the cells they cover (text written into a cell later takes the cell
// back, as in a terminal). It composes the 640x350 picture of the PC screen
// from both, with the program's own PC glyph set, and encodes the keys
// typed as the terminal sends them.
#pragma once

#include <vterm.h>

#include <bitset>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_font.h"
#include "console/frame.h"
#include "window/stream_splitter.h"

namespace corvan::window {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 14;
inline constexpr int kWidth = kColumns * kCellWidth;
inline constexpr int kHeight = kRows * kCellHeight;

// A cell position, 0-based.
struct CellPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CellPosition&) const = default;
};

// What blinks is shown or not in this phase.
struct BlinkPhases {
  bool cursor_on = true;
  bool text_on = true;
};

// Cells from first to last (in reading order, either way round) are
// selected; shown in reverse colours.
struct Selection {
  CellPosition first;
  CellPosition last;
  bool active = false;
  bool Contains(CellPosition position) const;
};

class TerminalScreen : private StreamSink {
 public:
  // output receives what the terminal sends back: keys and answers.
  TerminalScreen(const ConsoleFont& font, std::function<void(std::string_view)> output);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes bytes the program wrote.
  void Feed(std::string_view bytes);

  // Keys typed: a special key, or a character.
  void Key(VTermKey key, VTermModifier modifiers);
  void Character(char32_t character, VTermModifier modifiers);
  // Types UTF-8 text, character by character.
  void Type(std::string_view text);
  // Pastes UTF-8 text (bracketed when the program asked for that), line
  // breaks as Enter.
  void Paste(std::string_view text);

  // The picture of the screen in this blink phase, selection reversed.
  Frame Compose(BlinkPhases phases, const Selection& selection) const;
  // Whether a blinking cell or a visible cursor is on the screen.
  bool AnythingBlinks() const;
  bool CursorBlinks() const;
  // The text of the selected cells, lines ended by newlines, trailing
  // blanks dropped.
  std::string SelectedText(const Selection& selection) const;

  // True when something changed since the last call.
  bool TakeChanged();

 private:
  // StreamSink.
  void Pass(std::string_view bytes) override;
  void Sixel(std::string_view sequence) override;
  void SixelDisplayMode(bool on) override { sixel_display_mode_ = on; }

  static int OnDamage(VTermRect rect, void* user);
  static int OnMoveCursor(VTermPos position, VTermPos old_position, int visible, void* user);
  static int OnTermProp(VTermProp property, VTermValue* value, void* user);
  static void OnOutput(const char* bytes, size_t length, void* user);

  // Drops the image pixels of the cells in rect.
  void DropImage(VTermRect rect);
  // Draws one cell's glyph and colours into the frame.
  void DrawCell(Frame& frame, CellPosition position, BlinkPhases phases, bool reversed) const;

  const ConsoleFont& font_;
  std::function<void(std::string_view)> output_;
  VTerm* vterm_;
  VTermScreen* screen_;
  StreamSplitter splitter_;
  bool sixel_display_mode_ = false;
  bool cursor_visible_ = true;
  CellPosition cursor_;
  // The image layer: a PC colour per pixel, or -1 where no image lies.
  std::vector<int8_t> image_;
  std::bitset<kRows * kColumns> image_cells_;
  bool changed_ = true;
};

}  // namespace corvan::window
