// Gathering a target's bytes into large writes.
#include "host/gathering_printer.h"

namespace corvan {

// A new job starts with nothing gathered.
void GatheringPrinter::BeginJob() {
  gather_.Drop();
  target_->BeginJob();
}

// Readiness is the target's own.
bool GatheringPrinter::NotReady() { return target_->NotReady(); }

// The target's status once it holds every byte sent so far.
uint8_t GatheringPrinter::Status() {
  HandOn();
  return target_->Status();
}

// Gathers the bytes, handing on each full batch.
void GatheringPrinter::Send(std::string_view bytes) {
  gather_.Add(bytes, [this](std::string_view batch) {
    target_->Send(batch);
    return true;  // the target remembers a failure for its status
  });
}

// Hands on the rest, then ends the target's job.
void GatheringPrinter::EndJob() {
  HandOn();
  target_->EndJob();
}

// Hands the target what has gathered; a failure is the target's to remember.
void GatheringPrinter::HandOn() {
  gather_.Flush([this](std::string_view batch) {
    target_->Send(batch);
    return true;
  });
}

// Wraps the target, if there is one.
std::unique_ptr<PrinterPort> GatheredWrites(std::unique_ptr<PrinterPort> target) {
  if (target == nullptr) return nullptr;
  return std::make_unique<GatheringPrinter>(std::move(target));
}

}  // namespace corvan
