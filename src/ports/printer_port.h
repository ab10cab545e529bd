// Printer port 1 as the program sees it: a target that takes print jobs,
// reports whether it is ready and what its status byte says, and accepts
// bytes for the job in progress. The Linux targets (capture folder, file or
// device, CUPS queue) realise it in the host library; tests record it.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvan {

// Status byte bit: the printer reports an I/O error.
inline constexpr uint8_t kPrinterIoError = 0x08;
// Status byte bit: the printer is out of paper.
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;

  // Starts a print job: everything sent until EndJob belongs to it.
  virtual void BeginJob() = 0;
  // Says what the job in progress prints ("the documentation"), for a
  // target that keeps a record of its jobs; the others ignore it.
  virtual void NameJob(std::string_view /*what*/) {}
  // Checks the target afresh; true while it cannot take a job.
  virtual bool NotReady() = 0;
  // The status byte: kPrinterIoError and kPrinterOutOfPaper as they apply.
  virtual uint8_t Status() = 0;
  // Sends bytes to the job in progress; false once the job has lost any
  // of its bytes (these or earlier ones). A failure is also remembered for
  // Status.
  virtual bool Send(std::string_view bytes) = 0;
  // Gives the job up part way (what it copies has passed a bound): the job
  // fails, as a job that lost bytes does, sends nothing more, and what it
  // left at the target is taken back where the target can.
  virtual void AbandonJob() = 0;
  // Ends the job and hands it to the printer; true when every byte of the
  // job reached the target.
  virtual bool EndJob() = 0;
};

}  // namespace corvan
