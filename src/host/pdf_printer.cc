// The PDF folder and CUPS PDF printer targets.
#include "host/pdf_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "host/pdf_writer.h"
#include "host/temporary_file.h"

namespace corvan {
namespace {

constexpr int kMaxPrintoutSuffix = 9999;

// Renames from to to unless to exists: atomically where the file system
// can, else by a hard link; false with errno EEXIST when to exists.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

// ---- PDF folder ----

PdfPrinter::PdfPrinter(std::string folder, std::function<std::tm()> now, SheetLayout sheet)
    : folder_(std::move(folder)), now_(std::move(now)), sheet_(sheet), job_(sheet.lines_per_page) {}

PdfPrinter::~PdfPrinter() { DiscardTemporaryFile(); }

// A new job: no bytes, no file, no failure.
void PdfPrinter::BeginJob() {
  DiscardTemporaryFile();
  job_.Clear();
  written_pages_.clear();
  failed_ = false;
}

// Ready when the folder exists (made if need be) and can take new files.
bool PdfPrinter::NotReady() { return FolderNotReady(folder_); }

// Brings the PDF up to date; an I/O error when that failed, or when the
// folder is unusable before the job has a file.
uint8_t PdfPrinter::Status() {
  if (!failed_ && !UpdateTemporaryFile()) failed_ = true;
  if (failed_ || (temporary_ == nullptr && NotReady())) return kPrinterIoError;
  return 0;
}

// Keeps the bytes for the job's pages.
void PdfPrinter::Send(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (job_.empty()) first_byte_time_ = now_();
  job_.Add(bytes);
}

// Makes the temporary file on the first page, then rewrites it whole.
bool PdfPrinter::UpdateTemporaryFile() {
  const std::vector<PrintedPage>& pages = job_.Pages();
  if (pages == written_pages_) return true;
  if (temporary_ == nullptr) {
    if (NotReady()) return false;
    temporary_ = CreateTemporaryFile(folder_, temporary_path_);
    if (temporary_ == nullptr) return false;
  }
  std::string error;
  if (!WritePdfFile(temporary_, pages, sheet_, error)) return false;
  written_pages_ = pages;
  return true;
}

// Tries LPT1-...pdf, then -1, -2, ... until a name is free.
bool PdfPrinter::Publish() {
  for (int attempt = 0; attempt <= kMaxPrintoutSuffix; ++attempt) {
    const std::string path =
        (std::filesystem::path(folder_) / PrintoutFileName(first_byte_time_, attempt, ".pdf"))
            .string();
    if (RenameWithoutReplacing(temporary_path_, path)) {
      temporary_path_.clear();
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Closes the file and removes a temporary name left behind.
void PdfPrinter::DiscardTemporaryFile() {
  if (temporary_ != nullptr) std::fclose(temporary_);
  temporary_ = nullptr;
  if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
  temporary_path_.clear();
}

// Completes the PDF, makes it durable and gives it its name; a failed job
// leaves nothing behind.
void PdfPrinter::EndJob() {
  if (!failed_ && !UpdateTemporaryFile()) failed_ = true;
  if (!failed_ && temporary_ != nullptr) {
    const bool kept = SyncAndClose(temporary_);
    temporary_ = nullptr;
    if (!kept || !Publish()) failed_ = true;
  }
  DiscardTemporaryFile();
  job_.Clear();
  written_pages_.clear();
}

// ---- CUPS queue, PDF documents ----

CupsPdfPrinter::CupsPdfPrinter(std::string queue, SheetLayout sheet)
    : queue_(std::move(queue), CupsFormat::kPdf), sheet_(sheet), job_(sheet.lines_per_page) {}

// A new job: no bytes, no PDF, no failure, here or in the queue.
void CupsPdfPrinter::BeginJob() {
  queue_.BeginJob();
  job_.Clear();
  rendered_pages_.clear();
  pdf_.clear();
  failed_ = false;
}

// Not ready while the queue cannot take a job.
bool CupsPdfPrinter::NotReady() { return queue_.NotReady(); }

// Makes the PDF so far; an I/O error when that failed, or the queue's.
uint8_t CupsPdfPrinter::Status() {
  if (!failed_ && !Render()) failed_ = true;
  if (failed_) return kPrinterIoError;
  return queue_.Status();
}

// Keeps the bytes for the job's pages.
void CupsPdfPrinter::Send(std::string_view bytes) {
  if (!failed_) job_.Add(bytes);
}

// Renders into memory.
bool CupsPdfPrinter::Render() {
  const std::vector<PrintedPage>& pages = job_.Pages();
  if (pages == rendered_pages_) return true;
  std::string pdf, error;
  if (!WritePdf(
          pages, sheet_,
          [&](std::string_view bytes) {
            pdf.append(bytes);
            return true;
          },
          error)) {
    return false;
  }
  pdf_ = std::move(pdf);
  rendered_pages_ = pages;
  return true;
}

// Sends the finished PDF as one job of the queue; a job that prints no
// page sends nothing.
void CupsPdfPrinter::EndJob() {
  if (!failed_ && !Render()) failed_ = true;
  if (!failed_ && !pdf_.empty()) {
    queue_.BeginJob();
    queue_.Send(pdf_);
    queue_.EndJob();
    if (queue_.Status() & kPrinterIoError) failed_ = true;
  }
  job_.Clear();
  rendered_pages_.clear();
  pdf_.clear();
}

}  // namespace corvan
