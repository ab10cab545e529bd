// Finding the folder for printouts.
#include "host/settings/printouts_folder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/settings/printer_setting.h"

namespace corvan {
namespace fs = std::filesystem;

namespace {

constexpr char kDocumentsKey[] = "XDG_DOCUMENTS_DIR=";
constexpr char kProgramFolderName[] = "Corvan";
// user-dirs.dirs is a few lines; anything much bigger is not read.
constexpr size_t kMaxUserDirsBytes = 64 * 1024;

// The text of a small regular file; empty when it is missing or unusable.
std::string SmallFileText(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > kMaxUserDirsBytes) {
    return {};
  }
  std::ifstream stream(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

}  // namespace

// Reads the XDG_DOCUMENTS_DIR line the way xdg-user-dirs writes it: a
// quoted value, either absolute or starting with $HOME.
fs::path DocumentsFolder(std::string_view text, const std::string& home) {
  fs::path found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    if (!line.starts_with(kDocumentsKey)) continue;
    line.remove_prefix(sizeof kDocumentsKey - 1);
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
      line = line.substr(1, line.size() - 2);
    }
    fs::path folder;
    if (line == "$HOME" || line.starts_with("$HOME/")) {
      if (!fs::path(home).is_absolute()) continue;
      folder = fs::path(home) / std::string(line.substr(std::min<size_t>(line.size(), 6)));
    } else if (fs::path(line).is_absolute()) {
      folder = fs::path(std::string(line));
    } else {
      continue;
    }
    folder = folder.lexically_normal();
    // The last line that says it wins, as when the file is sourced.
    found = folder;
  }
  if (!found.empty() &&
      (found / "").lexically_normal() == (fs::path(home) / "").lexically_normal()) {
    return {};
  }
  return found;
}

// Documents from xdg-user-dirs, then ~/Documents, then the session's own.
fs::path UserPrintoutsFolder(const char* xdg_config_home, const std::string& home,
                             const fs::path& session_folder) {
  fs::path config = xdg_config_home != nullptr && fs::path(xdg_config_home).is_absolute()
                        ? fs::path(xdg_config_home)
                        : fs::path(home) / ".config";
  if (fs::path(home).is_absolute() || config.is_absolute()) {
    const fs::path documents = DocumentsFolder(SmallFileText(config / "user-dirs.dirs"), home);
    if (!documents.empty()) return documents / kProgramFolderName;
  }
  std::error_code error;
  if (fs::path(home).is_absolute() && fs::is_directory(fs::path(home) / "Documents", error)) {
    return (fs::path(home) / "Documents" / kProgramFolderName).lexically_normal();
  }
  return session_folder / "printouts";
}

// The command's folder, or the current one's printouts.
fs::path PrintoutsFolder() {
  const char* named = std::getenv(kPrintoutsVariable);
  if (named != nullptr && fs::path(named).is_absolute()) return fs::path(named);
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? fs::path("printouts") : current / "printouts";
}

// Anchors CORVAN_PRINTER and names the printouts folder.
void PassPrinterPlaces(const fs::path& start_folder, const fs::path& session_folder,
                       const std::string& home) {
  const char* printer = std::getenv(kPrinterVariable);
  if (printer != nullptr && !start_folder.empty()) {
    setenv(kPrinterVariable, AnchoredPrinterValue(printer, start_folder).c_str(), 1);
  }
  if (std::getenv(kPrintoutsVariable) == nullptr) {
    std::error_code error;
    const fs::path folder = UserPrintoutsFolder(std::getenv("XDG_CONFIG_HOME"), home,
                                                fs::absolute(session_folder, error));
    setenv(kPrintoutsVariable, folder.c_str(), 1);
  }
}

}  // namespace corvan
