// Reading the settings files.
#include "host/settings/settings_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/settings/printer_setting.h"

namespace corvan {
namespace fs = std::filesystem;

namespace {

constexpr char kSystemConfigFolder[] = "/etc/xdg";
// A settings file bigger than this is no settings file; it is not read.
constexpr std::uintmax_t kMaxSettingsBytes = 64 * 1024;

// The text without blanks (spaces, tabs, a CR) at either end.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Where a comment begins in a line: a # after a blank; npos for none.
size_t CommentStart(std::string_view line) {
  for (size_t at = 1; at < line.size(); ++at) {
    if (line[at] == '#' && (line[at - 1] == ' ' || line[at - 1] == '\t')) return at;
  }
  return std::string_view::npos;
}

// True for the names of graphics presentations.
bool IsGraphicsValue(std::string_view value) {
  return value == "auto" || value == "sixel" || value == "kitty" || value == "braille";
}

// True for a word libpaper could take for a paper name (letters, digits, -
// and _); whether it knows the paper is libpaper's to say.
bool IsPaperName(std::string_view value) {
  if (value.empty() || value.size() > 32) return false;
  return std::ranges::all_of(value, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

// The printer value with "~/" taken from home and a relative path from the
// file's folder.
std::string PrinterValueFromFile(std::string_view value, const fs::path& folder,
                                 const std::string& home) {
  const size_t colon = value.find(':');
  if (colon != std::string_view::npos && value.substr(colon + 1).starts_with("~/") &&
      !home.empty()) {
    const std::string expanded =
        std::string(value.substr(0, colon + 1)) + home + "/" + std::string(value.substr(colon + 3));
    return AnchoredPrinterValue(expanded, folder);
  }
  return AnchoredPrinterValue(value, folder);
}

}  // namespace

// Reads the lines one by one; each good line sets its key.
void ParseSettings(std::string_view text, const fs::path& path, const std::string& home,
                   Settings& settings, std::vector<std::string>& warnings) {
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string_view line = Trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    // A comment may follow a value after a blank.
    const size_t comment = CommentStart(line);
    if (comment != std::string_view::npos) line = Trimmed(line.substr(0, comment));
    const std::string where = path.string() + ":" + std::to_string(line_number) + ": ";
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      warnings.push_back(where + "not a \"key = value\" line, ignored");
      continue;
    }
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const std::string quoted = "\"" + std::string(value) + "\"";
    if (key == "printer") {
      if (ParsePrinterValue(value)) {
        settings.printer = PrinterValueFromFile(value, path.parent_path(), home);
      } else {
        warnings.push_back(where + "printer " + quoted +
                           " names no printer (dir:, file:PATH, pdf:, cups, cups-raw), ignored");
      }
    } else if (key == "graphics") {
      if (IsGraphicsValue(value)) {
        settings.graphics = std::string(value);
      } else {
        warnings.push_back(where + "graphics " + quoted +
                           " is none of auto, sixel, kitty, braille, ignored");
      }
    } else if (key == "paper") {
      if (IsPaperName(value)) {
        settings.paper = std::string(value);
      } else {
        warnings.push_back(where + "paper " + quoted + " is no paper name (a4, letter), ignored");
      }
    } else {
      warnings.push_back(where + "unknown key \"" + std::string(key) + "\", ignored");
    }
  }
}

// Lists the system's folders from the last to the first, then the user's.
std::vector<fs::path> SettingsFiles(const char* xdg_config_home, const char* xdg_config_dirs,
                                    const std::string& home) {
  std::vector<fs::path> system_folders;
  std::string_view dirs = xdg_config_dirs != nullptr && *xdg_config_dirs != '\0'
                              ? xdg_config_dirs
                              : kSystemConfigFolder;
  while (true) {
    const size_t colon = dirs.find(':');
    const fs::path folder(dirs.substr(0, colon));
    if (folder.is_absolute()) system_folders.push_back(folder);
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  std::vector<fs::path> files;
  for (auto folder = system_folders.rbegin(); folder != system_folders.rend(); ++folder) {
    files.push_back(*folder / kSettingsFileName);
  }
  if (xdg_config_home != nullptr && fs::path(xdg_config_home).is_absolute()) {
    files.push_back(fs::path(xdg_config_home) / kSettingsFileName);
  } else if (fs::path(home).is_absolute()) {
    files.push_back(fs::path(home) / ".config" / kSettingsFileName);
  }
  return files;
}

// Reads each file that is there, a later one over an earlier one.
Settings ReadUserSettings(std::vector<std::string>& warnings) {
  const char* home_variable = std::getenv("HOME");
  const std::string home = home_variable != nullptr ? home_variable : "";
  Settings settings;
  for (const fs::path& file :
       SettingsFiles(std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_CONFIG_DIRS"), home)) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) continue;
    if (fs::file_size(file, error) > kMaxSettingsBytes) {
      warnings.push_back(file.string() + ": larger than a settings file can be, ignored");
      continue;
    }
    std::ifstream stream(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    if (!stream.good() && !stream.eof()) {
      warnings.push_back(file.string() + ": cannot be read, ignored");
      continue;
    }
    ParseSettings(text, file, home, settings, warnings);
  }
  return settings;
}

// Sets each variable the environment lacks.
void ApplyEnvironmentSettings(const Settings& settings) {
  if (settings.graphics && std::getenv(kGraphicsSettingVariable) == nullptr) {
    setenv(kGraphicsSettingVariable, settings.graphics->c_str(), 1);
  }
  // PAPERCONF, libpaper's own file named in the environment, wins too.
  if (settings.paper && std::getenv(kPaperSettingVariable) == nullptr &&
      std::getenv("PAPERCONF") == nullptr) {
    setenv(kPaperSettingVariable, settings.paper->c_str(), 1);
  }
}

}  // namespace corvan
