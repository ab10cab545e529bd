// The console operations over the screen model, the key queue and the host.
#include "console/console.h"

#include <algorithm>
#include <cstdio>

#include "console/attributes.h"

namespace corvan {
namespace {

// Last row of the scrolling area; row 25 lies outside it.
constexpr int kLastScrollRow = 24;

}  // namespace

Console::Console(ConsoleHost& host) : host_(host) {}

// Blanks the screen and homes the cursor.
void Console::ClearScreen() {
  screen_.Clear();
  screen_.SetCursor(1, 1);
  wrap_pending_ = false;
}

// Moves the cursor to a row and column.
void Console::Locate(int16_t row, int16_t column) {
  screen_.SetCursor(row, column);
  wrap_pending_ = false;
}

// Hides the cursor for the rest of the run.
void Console::HideCursor() { screen_.SetCursorVisible(false); }

// Sets the colour of the text written next.
void Console::SetColour(int16_t foreground) { colour_ = foreground; }

// Writes one character at the cursor and advances it.
void Console::PutChar(uint8_t ch) {
  if (wrap_pending_) {
    if (screen_.cursor_row() == kRows) return;  // nothing follows row 25
    wrap_pending_ = false;
    LineEnd();
  }
  int16_t foreground = colour_;
  int16_t background = 0;
  int16_t attribute = 0;
  ComposeAttribute(foreground, background, attribute);
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  screen_.Put(row, column, Cell{ch, static_cast<uint8_t>(attribute)});
  if (screen_.graphics()) screen_.ClearCellPixels(row, column);
  if (column == kColumns) {
    wrap_pending_ = true;
  } else {
    screen_.SetCursor(row, column + 1);
  }
}

// Moves to column 1 of the next row, scrolling rows 1-24 at row 24.
void Console::LineEnd() {
  const int row = screen_.cursor_row();
  if (row < kLastScrollRow) {
    screen_.SetCursor(row + 1, 1);
  } else if (row == kLastScrollRow) {
    screen_.ScrollUp(1, kLastScrollRow);
    screen_.SetCursor(kLastScrollRow, 1);
  } else {
    screen_.SetCursor(row, 1);
  }
}

// Writes text without a line end.
void Console::PrintText(std::string_view text) {
  for (char ch : text) PutChar(static_cast<uint8_t>(ch));
}

// Writes text and a line end; a text ending in column 80 takes one row.
void Console::PrintLine(std::string_view text) {
  PrintText(text);
  wrap_pending_ = false;
  LineEnd();
}

// Switches the screen mode, leaving a blank screen.
void Console::SetScreenMode(int16_t mode) {
  screen_.SetMode(mode);
  wrap_pending_ = false;
}

// Removes the oldest queued key; the empty text when none is queued.
std::string Console::TakeQueuedKey() {
  if (keys_.empty()) return {};
  const uint8_t key = keys_.front();
  keys_.pop_front();
  return std::string(1, static_cast<char>(key));
}

// Blocks until a key is queued, then takes it.
std::string Console::ReadKey() {
  do {
    host_.TakeKeys(screen_, keys_, keys_.empty());
  } while (keys_.empty());
  return TakeQueuedKey();
}

// Takes a waiting key without waiting.
std::string Console::PollKey() {
  host_.TakeKeys(screen_, keys_, false);
  return TakeQueuedKey();
}

// Polls until a key comes; between polls it blocks in the host instead of
// spinning, which looks the same to the user and costs no processor time.
void Console::WaitAnyKey() {
  while (PollKey().empty()) host_.TakeKeys(screen_, keys_, true);
}

// Reads keys until one is Esc or, upper-cased, one of keys.
std::string Console::ReadMenuKey(std::string_view keys) {
  for (;;) {
    std::string key = ReadKey();
    char& ch = key[0];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch == kEscKey || keys.find(ch) != std::string_view::npos) return key;
  }
}

// Pauses whole seconds.
void Console::SleepSeconds(int16_t seconds) {
  host_.Pause(screen_, std::max<int>(seconds, 0) * 1000);
}

// Brings the display up to date.
void Console::ShowScreen() { host_.Present(screen_); }

// Shows the screen and pauses for a part of a second, as an animation's
// frame.
void Console::Pause(int delay_ms) { host_.FramePause(screen_, std::max(delay_ms, 0)); }

// Draws the outline of a rectangle, corners in any order, clipped to the mode.
void Console::DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  if (rect_log_ != nullptr) rect_log_->push_back(RectCall{x1, y1, x2, y2, colour});
  if (!screen_.graphics()) return;
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  const auto pixel_colour = static_cast<uint8_t>(colour & 15);
  for (int x = left; x <= right; ++x) {
    screen_.SetPixel(x, top, pixel_colour);
    screen_.SetPixel(x, bottom, pixel_colour);
  }
  for (int y = top; y <= bottom; ++y) {
    screen_.SetPixel(left, y, pixel_colour);
    screen_.SetPixel(right, y, pixel_colour);
  }
}

// Formats today's date.
std::string Console::CurrentDate() {
  const ClockReading now = host_.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.month, now.day, now.year);
  return text;
}

// Formats the time of day.
std::string Console::CurrentTime() {
  const ClockReading now = host_.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  return text;
}

}  // namespace corvan
