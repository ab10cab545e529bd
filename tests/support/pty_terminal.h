// A program run in a pseudo-terminal read back through libvterm, which
// stands in for the user's terminal emulator: the end-to-end tests and the
// benchmark both drive the built programs through it. It starts a program
// with a given environment, keeps its output in pieces with the time each
// arrived, feeds them to the emulator (whose answers to the program's
// questions go back to it), types and presses keys, resizes, takes shots
// of the screen, reaps the program, and reads its processor time and
// memory from /proc.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvan {
namespace pty {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the terminal emulator shows at one moment.
struct ScreenShot {
  int rows = 0;
  int columns = 0;
  std::vector<VTermScreenCell> cells;
  VTermPos cursor{};
  bool cursor_visible = true;

  const VTermScreenCell& At(int row, int column) const { return cells[row * columns + column]; }

  // The character a cell shows; an erased cell shows a space.
  char32_t Char(int row, int column) const;
  // The whole screen as UTF-8 text, one line per row.
  std::string Text() const;
  // True when any cell shows something other than a space.
  bool HasVisibleText() const;
};

// Output as it arrived: the time of the read, the bytes read, and the
// program's processor time (ns) just after the read that ended a burst
// (-1 for the other reads).
struct OutputPiece {
  Clock::time_point time;
  std::string bytes;
  long long cpu_ns = -1;
};

// How SIGHUP reaches the program started.
enum class HangUpSignal { kDelivered, kIgnored, kBlocked };

// What to start: the program and its arguments, the folder it runs in (the
// current one when empty), its whole environment (NAME=value entries), and
// how it gets SIGHUP.
struct Launch {
  std::vector<std::string> argv;
  std::string folder;
  std::vector<std::string> environment;
  HangUpSignal hang_up = HangUpSignal::kDelivered;
};

// This process's environment without the variables drop names, then the
// settings (NAME=value), each in place of any entry of the same name.
std::vector<std::string> EnvironmentWith(const std::function<bool(std::string_view)>& drop,
                                         const std::vector<std::string>& settings);

// The processor time a process has used so far, in clock ticks.
std::optional<long long> ProcessorTicks(pid_t pid);
// A value read from /proc/PID/status (in kB), or -1.
long ProcStatusKb(pid_t pid, std::string_view field);

// A pseudo-terminal of a given size with a libvterm emulator on its master
// side. The program is killed and reaped when the terminal is destroyed
// while it still runs.
class PtyTerminal {
 public:
  PtyTerminal(int rows, int columns);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts the program on the slave side; false (errno set) when it cannot.
  bool Start(const Launch& launch);

  // Waits up to timeout for output and reads once; the bytes read.
  size_t ReadOnce(milliseconds timeout);
  // Waits up to timeout for output, then reads all there is; false once
  // the program has closed the terminal.
  bool ReadAvailable(milliseconds timeout);
  // Lets the emulator read the output it has not read yet, taking a shot
  // of the alternate screen just before any sequence that leaves it.
  void CatchUp();

  // Pumps until the screen shows one of the texts; the arrival time of the
  // output that completed it, or nothing when patience ran out or the
  // program ended first. Reads while output comes and looks at the screen
  // only in a pause, so parsing never delays a read.
  std::optional<Clock::time_point> WaitForAnyText(const std::vector<std::string>& texts,
                                                  milliseconds patience);
  // Pumps until the program has sent nothing for quiet (or patience ran out).
  void WaitForQuiet(milliseconds quiet, milliseconds patience);

  // Writes keys to the terminal, waiting while it is full; false on an error.
  bool Type(std::string_view keys);
  // Presses a key as the emulator sends it, in the keypad and cursor-key
  // modes the program has set.
  void Press(VTermKey key);
  void Press(char32_t character);
  // Resizes the pseudo-terminal (the kernel signals the program) and the
  // emulator alike; false when the terminal refuses.
  bool Resize(int rows, int columns);
  // While held, the emulator's answers are dropped, as if still on their way.
  void HoldAnswers(bool held) { answers_held_ = held; }
  // Makes the emulator one without an alternate screen, as GNU screen is
  // by default: the program's screen is drawn over the user's.
  void WithoutAlternateScreen();
  // Closes the master side: the terminal window goes away.
  void CloseTerminal();

  // The screen as the emulator has read it so far.
  ScreenShot Shot() const;
  // The screen's rows as text once the emulator has read all the output.
  std::string ScreenText();

  // True once the program has ended and been reaped.
  bool Exited();
  // Ends the program: SIGTERM, then SIGKILL once grace has passed; reaps it.
  void Stop(milliseconds grace);

  // Processor time so far in clock ticks (-1 when unknown), and in
  // nanoseconds (from /proc/PID/schedstat).
  long CpuTicks() const;
  long long CpuNs() const;
  // The peak resident memory so far, in kB (VmHWM).
  long PeakMemoryKb() const { return ProcStatusKb(pid_, "VmHWM"); }

  // When the program was started (just before the fork).
  Clock::time_point started() const { return started_; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  int wait_status() const { return wait_status_; }
  // True once the program's side has closed (or the master was closed).
  bool output_ended() const { return output_ended_; }
  bool alternate_screen() const { return alternate_screen_; }
  // The alternate screen as it was just before the terminal last left it.
  const std::optional<ScreenShot>& alternate_screen_at_exit() const {
    return alternate_screen_at_exit_;
  }
  const std::vector<OutputPiece>& output() const { return output_; }

 private:
  // Records a read's bytes; false when the terminal has ended.
  bool ReadPiece();
  void Write(std::string_view bytes);
  static void OnTerminalOutput(const char* bytes, size_t length, void* user);
  static int OnTermProp(VTermProp property, VTermValue* value, void* user);

  VTerm* vterm_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  int wait_status_ = 0;
  bool output_ended_ = false;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  bool answers_held_ = false;
  Clock::time_point started_;
  std::vector<OutputPiece> output_;
  size_t parsed_ = 0;      // the pieces the emulator has read
  std::string held_back_;  // the start of a sequence cut off by a read
  std::optional<ScreenShot> alternate_screen_at_exit_;
};

}  // namespace pty
}  // namespace corvan
