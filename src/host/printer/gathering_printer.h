// A printer target with its bytes gathered into large writes: it stands in
// front of a target (capture folder, file or device, CUPS queue) and hands
// the job's pieces on kGatherBytes at a time. Nothing is held back where
// the outcome is looked at: a status check and the end of the job first
// hand on what has gathered, so every byte still counts toward the job's
// outcome, and a write that fails there shows as the target's error.
#pragma once

#include <memory>

#include "host/printer/byte_gather.h"
#include "ports/printer_port.h"

namespace corvan {

class GatheringPrinter : public PrinterPort {
 public:
  explicit GatheringPrinter(std::unique_ptr<PrinterPort> target) : target_(std::move(target)) {}

  void BeginJob() override;
  void NameJob(std::string_view what) override { target_->NameJob(what); }
  bool NotReady() override;
  uint8_t Status() override;
  bool Send(std::string_view bytes) override;
  void AbandonJob() override;
  bool EndJob() override;

 private:
  // Hands the target what has gathered; false once the target lost bytes.
  bool HandOn();

  std::unique_ptr<PrinterPort> target_;
  ByteGather gather_;
  bool lost_ = false;  // the target lost bytes of this job
};

// The target with its writes gathered; nullptr for no target.
std::unique_ptr<PrinterPort> GatheredWrites(std::unique_ptr<PrinterPort> target);

}  // namespace corvan
