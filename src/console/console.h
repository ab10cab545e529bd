// The console: the program's whole user interface, as the screens and jobs
// use it. It owns the screen model, the current colour and the key queue,
// and reaches the machine only through its ConsoleHost. Rows and columns
// are 1-based; text is a string of code-page-437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "ports/console_host.h"

namespace corvan {

// The Esc key as a one-character text.
inline constexpr char kEscKey = 27;

// One DrawRect call as it was made.
struct RectCall {
  int16_t x1, y1, x2, y2, colour;
  bool operator==(const RectCall&) const = default;
};

class Console {
 public:
  explicit Console(ConsoleHost& host);

  // Blanks every cell (and pixel) and puts the cursor at row 1, column 1.
  void ClearScreen();
  // Moves the cursor.
  void Locate(int16_t row, int16_t column);
  // Makes the cursor invisible.
  void HideCursor();
  // Sets the foreground colour of text written from now on.
  void SetColour(int16_t foreground);
  // Writes text at the cursor and leaves the cursor after it.
  void PrintText(std::string_view text);
  // Writes text, then a line end; row 24's line end scrolls rows 1-24.
  void PrintLine(std::string_view text);
  // Selects text mode (0) or a graphics mode; the screen is blank afterwards.
  void SetScreenMode(int16_t mode);
  // Waits for a key and returns it as a one-character text.
  std::string ReadKey();
  // Returns a waiting key, or the empty text when none waits.
  std::string PollKey();
  // Waits until a key arrives and discards it.
  void WaitAnyKey();
  // Returns the first key typed that is Esc or, upper-cased, one of keys.
  std::string ReadMenuKey(std::string_view keys);
  // Pauses for whole seconds.
  void SleepSeconds(int16_t seconds);
  // Brings the display up to date with the screen.
  void ShowScreen();
  // Ends the run at once when an ending signal (Ctrl+C, SIGTERM, SIGHUP)
  // has arrived; long loops call it between their steps.
  void HonourEndingSignals() { host_.HonourEndingSignals(); }
  // Shows the screen, then pauses for delay_ms: one frame of an animation.
  void Pause(int delay_ms);
  // Outlines the rectangle spanned by two corners in a graphics mode.
  void DrawRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
  // Today's date as MM-DD-YYYY.
  std::string CurrentDate();
  // The time of day as HH:MM:SS.
  std::string CurrentTime();

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  int16_t colour() const { return colour_; }
  const KeyQueue& keys() const { return keys_; }
  // Appends every later DrawRect call to log too; nullptr stops it.
  void RecordRects(std::vector<RectCall>* log) { rect_log_ = log; }

 private:
  void PutChar(uint8_t ch);
  std::string TakeQueuedKey();
  void LineEnd();

  ConsoleHost& host_;
  Screen screen_;
  KeyQueue keys_;
  int16_t colour_ = 7;
  // Set after a character lands in column 80: the next character goes to
  // the next row, and a line end there moves down only once.
  bool wrap_pending_ = false;
  std::vector<RectCall>* rect_log_ = nullptr;
};

}  // namespace corvan
