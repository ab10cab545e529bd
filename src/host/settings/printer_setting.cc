// Reading printer values.
#include "host/settings/printer_setting.h"

#include <array>

namespace corvan {
namespace {

// A prefix and the kind it names; whether the text after it may be empty.
struct PrinterForm {
  std::string_view prefix;
  PrinterKind kind;
  bool argument_optional;
};

constexpr std::array<PrinterForm, 5> kForms = {{
    {"dir:", PrinterKind::kCapture, true},
    {"file:", PrinterKind::kFile, false},
    {"pdf:", PrinterKind::kPdf, true},
    {"cups-raw:", PrinterKind::kCupsRaw, false},
    {"cups:", PrinterKind::kCups, false},
}};

}  // namespace

// Matches the bare queue names, then the prefixed forms.
std::optional<PrinterSetting> ParsePrinterValue(std::string_view value) {
  if (value == "cups") return PrinterSetting{PrinterKind::kCups, ""};
  if (value == "cups-raw") return PrinterSetting{PrinterKind::kCupsRaw, ""};
  for (const PrinterForm& form : kForms) {
    if (!value.starts_with(form.prefix)) continue;
    const std::string_view argument = value.substr(form.prefix.size());
    if (argument.empty() && !form.argument_optional) return std::nullopt;
    return PrinterSetting{form.kind, std::string(argument)};
  }
  return std::nullopt;
}

// Rebuilds the value around the absolute path.
std::string AnchoredPrinterValue(std::string_view value, const std::filesystem::path& folder) {
  const std::optional<PrinterSetting> setting = ParsePrinterValue(value);
  if (!setting || setting->argument.empty() || setting->kind == PrinterKind::kCups ||
      setting->kind == PrinterKind::kCupsRaw) {
    return std::string(value);
  }
  const std::filesystem::path path(setting->argument);
  if (path.is_absolute()) return std::string(value);
  const std::string_view prefix = value.substr(0, value.find(':') + 1);
  return std::string(prefix) + (folder / path).lexically_normal().string();
}

}  // namespace corvan
