// The PDF folder and CUPS PDF printer targets.
#include "host/printer/pdf_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "host/printer/pdf_writer.h"
#include "host/system/temporary_file.h"

namespace corvan {
namespace {

constexpr int kMaxPrintoutSuffix = 9999;

// Lays the job's bytes out; false when the job passes a bound of the
// layout (too many pages or rows of marks), and then there is no page.
bool LayOutJob(std::string_view bytes, int lines_per_page, std::vector<PrintedPage>& pages) {
  LayoutOutcome outcome = LayoutOutcome::kWhole;
  pages = LayOutPages(bytes, lines_per_page, &outcome);
  return outcome == LayoutOutcome::kWhole;
}

}  // namespace

// ---- PDF folder ----

PdfPrinter::PdfPrinter(std::string folder, std::function<std::tm()> now, SheetLayout sheet)
    : folder_(std::move(folder)), now_(std::move(now)), sheet_(sheet) {}

// A new job: no bytes, no failure.
void PdfPrinter::BeginJob() {
  job_.Begin();
  job_place_.clear();
}

// Ready when the folder exists (made if need be) and can take new files.
bool PdfPrinter::NotReady() { return FolderNotReady(folder_); }

// An I/O error when the job failed or the folder is unusable.
uint8_t PdfPrinter::Status() { return job_.failed() || NotReady() ? kPrinterIoError : 0; }

// Keeps the bytes for the job's pages.
bool PdfPrinter::Send(std::string_view bytes) {
  if (job_.failed() || bytes.empty()) return !job_.failed();
  if (job_.bytes().empty()) first_byte_time_ = now_();
  return job_.Keep(bytes);
}

// Writes, makes durable and names the PDF; removes the temporary file when
// any step fails.
bool PdfPrinter::WriteJobFile(const std::vector<PrintedPage>& pages) {
  if (NotReady()) return false;
  std::string temporary_path, error;
  std::FILE* file = CreateTemporaryFile(folder_, temporary_path);
  if (file == nullptr) return false;
  const bool written = WritePdfFile(file, pages, sheet_, error);
  const bool kept = SyncAndClose(file) && written;
  if (kept && Publish(temporary_path)) return true;
  ::unlink(temporary_path.c_str());
  return false;
}

// Tries LPT1-...pdf, then -1, -2, ... until a name is free.
bool PdfPrinter::Publish(const std::string& temporary_path) {
  for (int attempt = 0; attempt <= kMaxPrintoutSuffix; ++attempt) {
    const std::string path =
        (std::filesystem::path(folder_) / PrintoutFileName(first_byte_time_, attempt, ".pdf"))
            .string();
    if (NameFinishedFile(temporary_path, path, /*replace=*/false)) {
      job_place_ = path;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Drops the job's bytes: no PDF is made of it.
void PdfPrinter::AbandonJob() { job_.Fail(); }

// Lays the job out and writes its PDF; true when the job printed whole.
bool PdfPrinter::EndJob() {
  std::vector<PrintedPage> pages;
  if (!job_.failed() && !LayOutJob(job_.TakeBytes(), sheet_.lines_per_page, pages)) job_.Fail();
  if (!job_.failed() && !pages.empty() && !WriteJobFile(pages)) job_.Fail();
  return !job_.failed();
}

// ---- CUPS queue, PDF documents ----

CupsPdfPrinter::CupsPdfPrinter(std::string queue, SheetLayout sheet)
    : queue_(std::move(queue), CupsFormat::kPdf), sheet_(sheet) {}

// A new job: no bytes, no failure, here or in the queue.
void CupsPdfPrinter::BeginJob() {
  queue_.BeginJob();
  job_.Begin();
}

// Not ready while the queue cannot take a job.
bool CupsPdfPrinter::NotReady() { return queue_.NotReady(); }

// An I/O error when the job failed, else the queue's status.
uint8_t CupsPdfPrinter::Status() { return job_.failed() ? kPrinterIoError : queue_.Status(); }

// Keeps the bytes for the job's pages.
bool CupsPdfPrinter::Send(std::string_view bytes) { return job_.Keep(bytes); }

// Drops the job's bytes: nothing is sent.
void CupsPdfPrinter::AbandonJob() { job_.Fail(); }

// Renders the PDF and sends it as one job of the queue; true when the
// queue took it whole.
bool CupsPdfPrinter::EndJob() {
  std::vector<PrintedPage> pages;
  if (!job_.failed() && !LayOutJob(job_.TakeBytes(), sheet_.lines_per_page, pages)) job_.Fail();
  if (job_.failed() || pages.empty()) return !job_.failed();
  std::string pdf, error;
  const auto keep = [&](std::string_view bytes) {
    pdf.append(bytes);
    return true;
  };
  queue_.BeginJob();
  if (!WritePdf(pages, sheet_, keep, error) || !queue_.Send(pdf) || !queue_.EndJob()) {
    job_.Fail();
  }
  return !job_.failed();
}

}  // namespace corvan
