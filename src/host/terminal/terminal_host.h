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
// signals; an ending signal ends the run within a second even while the
// terminal does not read. The graphics modes are shown as kitty graphics,
// sixel images or braille art (see terminal_graphics.cc), and
// CORVAN_SNAPSHOT names a PNG file that receives every composed frame shown.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "console/frame.h"
#include "host/system/terminal_handover.h"
#include "host/terminal/frame_pacer.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_probe.h"

struct screen;

#include "ports/console_host.h"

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
  void StartQuietly();
  // Lets curses send each update in one write instead of one per cursor jump.
  void GatherUpdates();
  // Asks a terminal smaller than the screen to grow, once.
  void AskToGrow();
  void Draw(Screen& screen);
  // Shows one character in the colour (and blinking) of a text attribute.
  void PutGlyph(int row, int column, char32_t code_point, uint8_t attribute) const;
  void DrawNotice();
  // Reads what the terminal has sent and a resize, without waiting.
  void ReadInput(Screen& screen);
  // Takes the size the terminal has now and redraws.
  void Resized(Screen& screen);
  // The key decoder, made on first use.
  KeyDecoder& Decoder();
  // Blocks until input, a signal or timeout_ms (-1: no limit) comes.
  void WaitForInput(int timeout_ms);
  void EndOnSignal();
  // terminal_graphics.cc: the graphics modes and snapshots.
  void ChooseGraphicsOnce(bool graphics_at_start);
  void DrawGraphics(Screen& screen);
  void DrawBraille(Screen& screen);
  bool ImagesUsable();
  void SendImageBytes(const std::string& bytes);
  void SendSixelFrame(const Frame& frame);
  void LeaveGraphics();
  void WriteSnapshot(const Screen& screen);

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
  std::unique_ptr<KeyDecoder> decoder_;
  std::deque<uint8_t> pending_;
  bool graphics_chosen_ = false;
  GraphicsKind graphics_kind_ = GraphicsKind::kBraille;
  // Kitty graphics may edit the image shown (see presentation.h).
  bool kitty_edits_ = false;
  ProbeAnswer probe_answer_;
  // What the terminal shows of a graphics mode: nothing, art or an image.
  bool graphics_shown_ = false;
  // The frame the terminal shows as an image (at the terminal's size for
  // sixel), which the next one is compared with.
  std::optional<Frame> sent_frame_;
  FramePacer pacer_;
};

}  // namespace corvan
