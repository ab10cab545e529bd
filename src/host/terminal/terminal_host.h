// The terminal host: the console's machine for the user, through ncursesw.
// The 80x25 screen model is mirrored at the terminal's top-left corner in
// code-page-437 glyphs (in a locale that is not UTF-8: line drawing and
// ASCII) and the PC colours. The program reads the terminal itself, in
// cbreak mode without echo, and the key decoder turns the bytes into keys,
// dropping the terminal's answers; waits block in poll() so that a waiting
// screen costs no processor time. A terminal smaller than 80x25 shows a
// notice instead until it is resized, and keys typed meanwhile are held
// back. The terminal starts on the first frame and is restored on every
// way out: Shutdown, a normal exit, SIGINT, SIGTERM and SIGHUP (exit status
// 128 + signal), a terminal that goes away (as SIGHUP), and the fatal
// signals (dispositions set by the program's main; see signals.h). The
// graphics modes are shown as kitty graphics or sixel images (bytes from
// the graphics presenter) or braille art, and CORVAN_SNAPSHOT names a PNG
// file that receives every composed frame shown. The terminal's parts:
// the input (terminal_input), the glyphs and colours (curses_glyphs), the
// presenter, and the pacing of pauses (frame_pacer).
#pragma once

#include "host/graphics/graphics_presenter.h"
#include "host/system/terminal_handover.h"
#include "host/terminal/frame_pacer.h"
#include "host/terminal/terminal_input.h"
#include "ports/console_host.h"

struct screen;

namespace corvan {

// The mark a program handing the terminal over leaves for the next one: the
// terminal still shows the program's screen (alternate screen, cursor
// hidden, inside a synchronized update), which the next one takes over as
// it stands.
inline constexpr const char* kSwitchingVariable = "CORVAN_SWITCHING";
// Its values: the screen stands; the screen stands with a kitty image on it.
inline constexpr const char* kSwitchingMark = "1";
inline constexpr const char* kSwitchingMarkWithImage = "kitty";

class TerminalHost : public ConsoleHost, public TerminalHandover {
 public:
  TerminalHost() = default;
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void Present(Screen& screen) override;
  void TakeKeys(Screen& screen, KeyQueue& queue, bool wait) override;
  void Pause(Screen& screen, int delay_ms) override;
  void FramePause(Screen& screen, int delay_ms) override;
  ClockReading Now() override;
  void HonourEndingSignals() override { EndOnSignal(); }

  // Restores the terminal; the host may start it again on the next frame.
  void Shutdown();
  // Hands the terminal to the program that replaces this one: its line
  // modes as the user had them, the screen still showing.
  void HandOver() override;
  // Undoes what HandOver left pending when the switch did not happen.
  void TakeBack() override;

 private:
  void Start(Screen& screen);
  // Starts curses on a terminal that already shows the screen of the
  // program that handed it over, without entering that screen again.
  static void StartQuietly();
  // Lets curses send each update in one write instead of one per cursor jump.
  static void GatherUpdates();
  // Asks a terminal smaller than the screen to grow, once.
  static void AskToGrow();
  // Chooses the graphics presentation, the first time the terminal starts.
  void ChooseGraphicsOnce(bool graphics_at_start);
  void Draw(Screen& screen);
  void DrawGraphics(Screen& screen);
  // Draws the damaged rows as braille art, written cells as text.
  void DrawBraille(Screen& screen);
  // Takes the graphics away so that text mode repaints the whole terminal.
  void LeaveGraphics();
  // Shows one character in the colour (and blinking) of a text attribute.
  void PutGlyph(int row, int column, char32_t code_point, uint8_t attribute) const;
  // Hides or shows the cursor, as it is not already.
  void ShowCursor(bool show);
  void DrawNotice();
  // Reads what the terminal has sent and a resize, without waiting.
  void ReadInput(Screen& screen);
  // Takes the size the terminal has now and redraws.
  void Resized(Screen& screen);
  void EndOnSignal();

  struct screen* terminal_ = nullptr;
  bool started_ = false;
  bool too_small_ = false;
  // Set when the previous program handed the terminal over inside a
  // synchronized update, which the first frame ends.
  bool end_synchronized_update_ = false;
  // Set when that program left a kitty image on the screen, which the
  // first frame deletes.
  bool handed_image_ = false;
  int cursor_shown_ = -1;
  // Set when the locale's characters are UTF-8: the exact glyphs.
  bool utf8_ = true;
  bool graphics_chosen_ = false;
  TerminalInput input_{0};
  GraphicsPresenter graphics_;
  FramePacer pacer_;
};

}  // namespace corvan
