// A program run for measuring: started in its own 80x25 pseudo-terminal,
// its output fed to libvterm (standing in for the user's terminal emulator)
// and kept with the time each piece arrived, its processor time and peak
// memory read from /proc.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Output as it arrived: the time of the read, the bytes read, and the
// program's processor time (ns) just after the read.
struct OutputPiece {
  Clock::time_point time;
  std::string bytes;
  long long cpu_ns = -1;
};

// What to start: the program and its arguments, the folder it runs in, and
// environment settings (NAME=VALUE) laid over a clean terminal environment.
struct Launch {
  std::vector<std::string> argv;
  std::string folder;
  std::vector<std::string> environment;
};

class PtyProcess {
 public:
  explicit PtyProcess(const Launch& launch);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // When the process was started (just before the fork).
  Clock::time_point started() const { return started_; }
  pid_t pid() const { return pid_; }
  const std::vector<OutputPiece>& output() const { return output_; }

  // Reads what the program sends within timeout; false once it has closed.
  bool Pump(milliseconds timeout);
  // Pumps until the screen shows the text; the time it was first seen, or
  // nothing when the patience ran out or the program ended.
  std::optional<Clock::time_point> WaitForText(std::string_view text, milliseconds patience);
  // The same for whichever of the texts shows first.
  std::optional<Clock::time_point> WaitForAnyText(const std::vector<std::string>& texts,
                                                  milliseconds patience);
  // Pumps until the program has sent nothing for quiet (or patience ran out).
  void WaitForQuiet(milliseconds quiet, milliseconds patience);
  // Types keys into the terminal.
  void Type(std::string_view keys);
  // The emulator's screen as text, rows one after another.
  std::string ScreenText();
  // User plus system processor time so far, in clock ticks.
  long CpuTicks() const;
  // Processor time so far in nanoseconds (from /proc/PID/schedstat).
  long long CpuNs() const;
  // The peak resident memory so far, in kB (VmHWM).
  long PeakMemoryKb() const;
  // Waits for the program to end by itself; its exit status or -1.
  int WaitForExit(milliseconds patience);

 private:
  // Ends the program (SIGTERM, then SIGKILL) and reaps it.
  void Stop();

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  int exit_status_ = -1;
  Clock::time_point started_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::vector<OutputPiece> output_;
  size_t parsed_ = 0;  // the pieces the emulator has read
};

// A value read from /proc/PID/status (in kB), or -1.
long ProcStatusKb(pid_t pid, std::string_view field);

}  // namespace bench
