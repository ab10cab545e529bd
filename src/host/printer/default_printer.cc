// The default printer: CUPS's default queue or PDF files.
#include "host/printer/default_printer.h"

#include "host/printer/pdf_printer.h"
#include "host/system/optional_module.h"
#include "modules/cups/cups_module.h"

namespace corvan {

// Asks CUPS for a default queue that takes jobs; keeps the target when the
// answer is the same as before.
void DefaultPrinter::Choose() {
  const CupsModule* cups = Module<CupsModule>();
  char name[256];
  const bool cups_default = cups != nullptr && cups->usable_queue("", name, sizeof name) != 0;
  if (target_ != nullptr && cups_default == uses_cups_) return;
  uses_cups_ = cups_default;
  if (uses_cups_) {
    target_ = std::make_unique<CupsPdfPrinter>("");
  } else {
    target_ = std::make_unique<PdfPrinter>(printouts_folder_);
  }
}

// Chooses, then begins the job on the chosen target.
void DefaultPrinter::BeginJob() {
  Choose();
  target_->BeginJob();
}

// The chosen target's record, if it keeps one.
void DefaultPrinter::NameJob(std::string_view what) {
  if (target_ == nullptr) Choose();
  target_->NameJob(what);
}

// The chosen target's readiness.
bool DefaultPrinter::NotReady() {
  if (target_ == nullptr) Choose();
  return target_->NotReady();
}

// The chosen target's status.
uint8_t DefaultPrinter::Status() {
  if (target_ == nullptr) Choose();
  return target_->Status();
}

// Hands the bytes to the chosen target.
bool DefaultPrinter::Send(std::string_view bytes) {
  if (target_ == nullptr) Choose();
  return target_->Send(bytes);
}

// Gives up the job on the chosen target, if one was chosen.
void DefaultPrinter::AbandonJob() {
  if (target_ != nullptr) target_->AbandonJob();
}

// Ends the job on the chosen target.
bool DefaultPrinter::EndJob() { return target_ == nullptr || target_->EndJob(); }

// Where the chosen target put the last job.
std::string DefaultPrinter::JobPlace() const {
  return target_ == nullptr ? std::string() : target_->JobPlace();
}

}  // namespace corvan
