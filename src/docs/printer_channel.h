// The printer channel and the file copy to printer port 1: short texts and
// control bytes through PrinterText and PrinterLine, whole files through
// PrintFile with its status word, the wait for a ready printer that every
// print job begins with, and the scope that makes a job one print job.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "launcher/program.h"
#include "ports/printer_port.h"

namespace corvan {

// PrintFile's status for a printer out of paper or reporting an I/O error.
inline constexpr int16_t kPrintStatusPrinterError = -1;
// More waits than this and a print job gives up.
inline constexpr int16_t kPrinterWaitLimit = 20;
// The most bytes PrintFile copies from a file that is not a regular file
// (a device, a FIFO), whose end cannot be known beforehand: far more than
// any documentation, and the most one PDF job holds. A source that goes
// on past it gives the whole print job up as a printer error, so that an
// endless file (/dev/zero) never fills the disk.
inline constexpr int64_t kMaxStreamCopyBytes = int64_t{16} << 20;

// The printer the program prints on: program.printer, or a printer that is
// never ready when the program has none.
PrinterPort& PrinterOf(Program& program);

// One print job, from the printer wait to the return of the job (or to
// End, when the job needs its outcome before it shows it), named by what
// it prints ("the documentation").
class PrintJobScope {
 public:
  PrintJobScope(Program& program, std::string_view what);
  ~PrintJobScope();
  PrintJobScope(const PrintJobScope&) = delete;
  PrintJobScope& operator=(const PrintJobScope&) = delete;

  // Ends the job; true when every byte of it reached the printer.
  bool End();

 private:
  PrinterPort& printer_;
  bool ended_ = false;
  bool whole_ = true;
};

// Sends text's bytes unchanged, with no line end.
void PrinterText(Program& program, const std::string& text);

// Sends text's bytes, then 13, 10.
void PrinterLine(Program& program, const std::string& text);

// Copies the named file to the printer in 256-byte blocks: a regular file
// as far as it reached when the copy began, anything else up to
// kMaxStreamCopyBytes. Status becomes 0, -1 (printer out of paper or in
// error before the copy: nothing opened or sent; the printer lost bytes of
// the copy; or a stream went on past its bound, which gives the whole job
// up), or the DOS error code of the failed open or read (2 for an empty
// name).
void PrintFile(Program& program, const std::string& name, int16_t& status);

// Clears the screen and waits, a second at a time, while the printer is
// not ready, blinking a notice; returns the number of waits (22 when it
// gives up).
int16_t PrinterWait(Program& program);

}  // namespace corvan
