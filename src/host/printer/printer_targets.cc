// The capture-folder, file-or-device and CUPS printer targets, and the
// choice of target.
#include "host/printer/printer_targets.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "host/printer/default_printer.h"
#include "host/printer/pdf_printer.h"
#include "host/settings/printouts_folder.h"
#include "host/system/optional_module.h"
#include "host/system/signals.h"
#include "modules/cups/cups_module.h"

namespace corvan {
namespace {

constexpr int kMaxCaptureSuffix = 9999;
// Longest wait for room in a slow target before the ending signals are
// looked at again (a signal cuts the wait short anyway).
constexpr int kWriteWaitMs = 250;

// Writes all the bytes, waiting for room in a slow target; false on
// failure, and false at once when an ending signal has arrived, so that a
// target that stops taking bytes never holds the program.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (PendingEndingSignal() != 0) return false;
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      pollfd room = {fd, POLLOUT, 0};
      poll(&room, 1, kWriteWaitMs);
      continue;
    }
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// Closes fd if it is open and marks it closed.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// The job file's name for a time, with a -N suffix from the second try.
std::string PrintoutFileName(const std::tm& time, int attempt, std::string_view extension) {
  char name[64];
  std::snprintf(name, sizeof name, "LPT1-%04d%02d%02d-%02d%02d%02d", time.tm_year + 1900,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
  std::string file_name = name;
  if (attempt > 0) file_name += "-" + std::to_string(attempt);
  return file_name.append(extension);
}

// Makes the folder when missing; unusable when it is no folder or cannot
// take new files.
bool FolderNotReady(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !std::filesystem::is_directory(folder, error) ||
         ::access(folder.c_str(), W_OK | X_OK) != 0;
}

// Reads the local clock.
std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// ---- Capture folder ----

CapturePrinter::CapturePrinter(std::string folder, std::function<std::tm()> now)
    : folder_(std::move(folder)), now_(std::move(now)) {}

CapturePrinter::~CapturePrinter() { CloseFd(fd_); }

// A new job: no file yet, no failure.
void CapturePrinter::BeginJob() {
  CloseFd(fd_);
  path_.clear();
  job_.Begin();
  job_place_.clear();
}

// Ready when the folder exists (made if need be) and can take new files.
bool CapturePrinter::NotReady() { return FolderNotReady(folder_); }

// An I/O error when the folder is unusable or the job's file failed.
uint8_t CapturePrinter::Status() {
  if (job_.failed() || (fd_ < 0 && NotReady())) return kPrinterIoError;
  return 0;
}

// Makes a new file for the job, never overwriting one.
bool CapturePrinter::CreateCaptureFile() {
  if (NotReady()) return false;
  const std::tm time = now_();
  for (int attempt = 0; attempt <= kMaxCaptureSuffix; ++attempt) {
    const std::string path =
        (std::filesystem::path(folder_) / PrintoutFileName(time, attempt, ".prn")).string();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      path_ = path;
      job_place_ = path;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Writes into the job's file, making it on the first bytes.
bool CapturePrinter::Send(std::string_view bytes) {
  if (job_.failed() || bytes.empty()) return !job_.failed();
  if (fd_ < 0 && !CreateCaptureFile()) {
    job_.Fail();
    return false;
  }
  if (!WriteAll(fd_, bytes)) job_.Fail();
  return !job_.failed();
}

// Sends nothing more; the job's file goes when the job ends.
void CapturePrinter::AbandonJob() { job_.Fail(); }

// Closes the job's file, and removes it when the job failed.
bool CapturePrinter::EndJob() {
  if (fd_ >= 0 && ::close(fd_) != 0) job_.Fail();
  fd_ = -1;
  if (job_.failed() && !path_.empty()) ::unlink(path_.c_str());
  if (job_.failed()) job_place_.clear();
  path_.clear();
  return !job_.failed();
}

// ---- File or device ----

FilePrinter::~FilePrinter() { CloseFd(fd_); }

// A new job starts with no failure, nothing sent, its length before it not
// yet known.
void FilePrinter::BeginJob() {
  job_.Begin();
  job_place_.clear();
  job_start_bytes_ = -1;
}

// Opens the target for appending, created when missing. The open never
// blocks: a FIFO without a reader fails (not ready) and a device that would
// wait for a carrier opens at once. Writes to a FIFO stay non-blocking and
// wait for room in WriteAll; a device (which cannot report room) takes
// blocking writes, which the ending signals interrupt.
bool FilePrinter::OpenTarget() {
  if (fd_ >= 0) return true;
  do {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return false;
  struct stat info {};
  if (fstat(fd_, &info) == 0 && S_ISCHR(info.st_mode)) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  return true;
}

// Reads a printer device's status; a plain file is always selected.
uint8_t FilePrinter::DeviceStatus(bool& selected) const {
  selected = true;
  struct stat info {};
  int lp_status = 0;
  if (fstat(fd_, &info) != 0 || !S_ISCHR(info.st_mode) ||
      ioctl(fd_, LPGETSTATUS, &lp_status) != 0) {
    return 0;
  }
  selected = (lp_status & LP_PSELECD) != 0;
  uint8_t status = 0;
  if ((lp_status & LP_PERRORP) == 0) status |= kPrinterIoError;  // the error line is active low
  if (lp_status & LP_POUTPA) status |= kPrinterOutOfPaper;
  return status;
}

// Not ready when the target cannot be opened, or a device is not selected
// or reports an error.
bool FilePrinter::NotReady() {
  if (!OpenTarget()) return true;
  bool selected = true;
  const uint8_t status = DeviceStatus(selected);
  return !selected || (status & kPrinterIoError) != 0;
}

// The device's status, or an I/O error when the target is unusable.
uint8_t FilePrinter::Status() {
  if (job_.failed() || !OpenTarget()) return kPrinterIoError;
  bool selected = true;
  return DeviceStatus(selected);
}

// Appends the bytes; a failure is remembered for the rest of the job. A
// plain file's length is noted before the job's first bytes.
bool FilePrinter::Send(std::string_view bytes) {
  if (job_.failed() || bytes.empty()) return !job_.failed();
  if (!OpenTarget()) {
    job_.Fail();
    return false;
  }
  struct stat info {};
  if (job_start_bytes_ < 0 && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    job_start_bytes_ = info.st_size;
  }
  if (!WriteAll(fd_, bytes)) job_.Fail();
  job_place_ = job_.failed() ? "" : path_;
  return !job_.failed();
}

// Sends nothing more; a plain file is cut back when the job ends.
void FilePrinter::AbandonJob() { job_.Fail(); }

// Cuts a plain file back to its length before a job that failed, then
// closes the target, so that others may use it between jobs.
bool FilePrinter::EndJob() {
  if (job_.failed() && job_start_bytes_ >= 0 && (fd_ >= 0 || OpenTarget())) {
    [[maybe_unused]] const int cut = ftruncate(fd_, job_start_bytes_);
  }
  job_start_bytes_ = -1;
  if (fd_ >= 0 && ::close(fd_) != 0) job_.Fail();
  fd_ = -1;
  if (job_.failed()) job_place_.clear();
  return !job_.failed();
}

// ---- CUPS ----

CupsPrinter::~CupsPrinter() { EndJob(); }

// A new job starts with no failure.
void CupsPrinter::BeginJob() {
  EndJob();
  job_.Begin();
  job_place_.clear();
}

// Asks the scheduler about the queue.
std::string CupsPrinter::UsableQueue() {
  const CupsModule* cups = Module<CupsModule>();
  char name[256];
  if (cups == nullptr || !cups->usable_queue(queue_.c_str(), name, sizeof name)) return {};
  return name;
}

// Not ready while the queue cannot take a job.
bool CupsPrinter::NotReady() { return UsableQueue().empty(); }

// An I/O error when the job failed, or before the job when the queue is
// unusable.
uint8_t CupsPrinter::Status() {
  if (job_.failed() || (job_id_ == 0 && NotReady())) return kPrinterIoError;
  return 0;
}

// Opens a connection of the job's own and starts one document.
bool CupsPrinter::StartJob() {
  job_queue_ = UsableQueue();
  if (job_queue_.empty()) return false;
  const char* format = format_ == CupsFormat::kPdf ? kCupsFormatPdf : kCupsFormatRaw;
  connection_ = Module<CupsModule>()->start_job(job_queue_.c_str(), "Corvane - Marrowby printout",
                                                format, &job_id_);
  if (connection_ == nullptr) job_id_ = 0;
  if (connection_ != nullptr) {
    job_place_ =
        "the CUPS queue " + job_queue_ + " as job " + job_queue_ + "-" + std::to_string(job_id_);
  }
  return connection_ != nullptr;
}

// Streams the bytes into the job, creating it on the first bytes.
bool CupsPrinter::Send(std::string_view bytes) {
  if (job_.failed() || bytes.empty()) return !job_.failed();
  if (job_id_ == 0 && !StartJob()) {
    job_.Fail();
    return false;
  }
  if (!Module<CupsModule>()->write(connection_, bytes.data(), bytes.size())) job_.Fail();
  return !job_.failed();
}

// Sends nothing more; the job is cancelled when it ends.
void CupsPrinter::AbandonJob() { job_.Fail(); }

// Hands the document over (or cancels a job that failed) and disconnects.
bool CupsPrinter::EndJob() {
  if (connection_ == nullptr) return !job_.failed();
  const CupsModule* cups = Module<CupsModule>();
  if (job_.failed() || !cups->finish(connection_, job_queue_.c_str())) {
    job_.Fail();
    cups->cancel(job_queue_.c_str(), job_id_);
  }
  cups->close(connection_);
  connection_ = nullptr;
  job_id_ = 0;
  if (job_.failed()) job_place_.clear();
  return !job_.failed();
}

// ---- Choice of target ----

// Reads the target from its printer value.
std::unique_ptr<PrinterTarget> MakePrinterTarget(const char* value,
                                                 const std::filesystem::path& printouts) {
  if (value == nullptr) return std::make_unique<DefaultPrinter>(printouts.string());
  const std::optional<PrinterSetting> setting = ParsePrinterValue(value);
  if (!setting) return nullptr;
  const std::string& argument = setting->argument;
  const std::string folder = argument.empty() ? printouts.string() : argument;
  switch (setting->kind) {
    case PrinterKind::kCapture:
      return std::make_unique<CapturePrinter>(folder);
    case PrinterKind::kFile:
      return std::make_unique<FilePrinter>(argument);
    case PrinterKind::kPdf:
      return std::make_unique<PdfPrinter>(folder);
    case PrinterKind::kCups:
      return std::make_unique<CupsPdfPrinter>(argument);
    case PrinterKind::kCupsRaw:
      return std::make_unique<CupsPrinter>(argument);
  }
  return nullptr;
}

// The environment's choice, the file's, or the default.
std::unique_ptr<PrinterTarget> ChosenPrinterTarget(const Settings& settings,
                                                   std::vector<std::string>& warnings) {
  const std::filesystem::path printouts = PrintoutsFolder();
  const char* variable = std::getenv(kPrinterVariable);
  if (variable != nullptr) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const std::string value = error ? variable : AnchoredPrinterValue(variable, current);
    std::unique_ptr<PrinterTarget> target = MakePrinterTarget(value.c_str(), printouts);
    if (target == nullptr) {
      warnings.push_back(std::string(kPrinterVariable) + "=\"" + variable +
                         "\" names no printer (dir:, file:PATH, pdf:, cups, cups-raw): "
                         "printing is not possible");
    }
    return target;
  }
  return MakePrinterTarget(settings.printer ? settings.printer->c_str() : nullptr, printouts);
}

}  // namespace corvan
