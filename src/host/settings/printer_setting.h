// What a printer value ("dir:out", "pdf:", "cups:Office") names, read the
// same way from CORVAN_PRINTER and from the settings file, and the value
// with a relative path taken from a given folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvan {

// The environment variable that names the printer target.
inline constexpr char kPrinterVariable[] = "CORVAN_PRINTER";

// The kinds of printer target.
enum class PrinterKind {
  kCapture,  // dir: or dir:PATH, a capture file per job
  kFile,     // file:PATH, every job appended
  kPdf,      // pdf: or pdf:PATH, a PDF file per job
  kCups,     // cups or cups:QUEUE, PDF jobs
  kCupsRaw,  // cups-raw or cups-raw:QUEUE, raw jobs
};

// A printer value read: its kind and its folder, file or queue (empty for
// the printouts folder or the default queue).
struct PrinterSetting {
  PrinterKind kind;
  std::string argument;
  bool operator==(const PrinterSetting&) const = default;
};

// The setting a printer value names; nullopt for any other value.
std::optional<PrinterSetting> ParsePrinterValue(std::string_view value);

// The value with its relative path (dir:, file:, pdf:) made absolute from
// folder; any other value unchanged.
std::string AnchoredPrinterValue(std::string_view value, const std::filesystem::path& folder);

}  // namespace corvan
