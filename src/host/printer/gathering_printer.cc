// Gathering a target's bytes into large writes.
#include "host/printer/gathering_printer.h"

namespace corvan {

// A new job starts with nothing gathered and nothing lost.
void GatheringPrinter::BeginJob() {
  gather_.Drop();
  lost_ = false;
  target_->BeginJob();
}

// Readiness is the target's own.
bool GatheringPrinter::NotReady() { return target_->NotReady(); }

// The target's status once it holds every byte sent so far.
uint8_t GatheringPrinter::Status() {
  HandOn();
  return target_->Status();
}

// Gathers the bytes, handing on each full batch; false once bytes of the
// job were lost.
bool GatheringPrinter::Send(std::string_view bytes) {
  if (lost_) return false;
  if (!gather_.Add(bytes, [this](std::string_view batch) { return target_->Send(batch); })) {
    lost_ = true;
  }
  return !lost_;
}

// Drops what has gathered and gives the target's job up.
void GatheringPrinter::AbandonJob() {
  gather_.Drop();
  lost_ = true;
  target_->AbandonJob();
}

// Hands on the rest, then ends the target's job; true when the target took
// every byte.
bool GatheringPrinter::EndJob() {
  const bool handed_on = HandOn();
  return target_->EndJob() && handed_on;
}

// Hands the target what has gathered.
bool GatheringPrinter::HandOn() {
  if (!gather_.Flush([this](std::string_view batch) { return target_->Send(batch); })) {
    lost_ = true;
  }
  return !lost_;
}

// Wraps the target, if there is one.
std::unique_ptr<PrinterPort> GatheredWrites(std::unique_ptr<PrinterPort> target) {
  if (target == nullptr) return nullptr;
  return std::make_unique<GatheringPrinter>(std::move(target));
}

}  // namespace corvan
