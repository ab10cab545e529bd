// The settings file: simple "key = value" lines, blank lines and comments
// from a # that starts a line or follows a blank,
// for the printer target (printer), the presentation of graphics modes
// (graphics) and the paper of PDF printouts (paper). The user's file
// ($XDG_CONFIG_HOME/corvan/corvan.conf, by default
// ~/.config/corvan/corvan.conf) wins over the system's
// ($XDG_CONFIG_DIRS, by default /etc/xdg, then corvan/corvan.conf), key by
// key; the environment (CORVAN_PRINTER, CORVAN_GRAPHICS, PAPERSIZE) wins
// over both. A line the program cannot use is named in a warning with its
// file and line and left out; it never stops the program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvan {

// The file's name inside a configuration folder.
inline constexpr char kSettingsFileName[] = "corvan/corvan.conf";
// The environment variables that override the file's graphics and paper.
inline constexpr char kGraphicsSettingVariable[] = "CORVAN_GRAPHICS";
inline constexpr char kPaperSettingVariable[] = "PAPERSIZE";

// The values the settings files give; unset when none gives one.
struct Settings {
  std::optional<std::string> printer;   // a printer value, its path absolute
  std::optional<std::string> graphics;  // auto, sixel, kitty or braille
  std::optional<std::string> paper;     // a paper name for libpaper (a4, letter)
  bool operator==(const Settings&) const = default;
};

// Reads the text of the settings file at path into settings, over the
// values already there; a relative path in a printer value is taken from
// the file's folder and a leading "~/" from home. Adds one warning
// ("PATH:LINE: ...") per line it leaves out.
void ParseSettings(std::string_view text, const std::filesystem::path& path,
                   const std::string& home, Settings& settings, std::vector<std::string>& warnings);

// The settings files that apply, the least important first: the system's
// folders (xdg_config_dirs, a colon-separated list of absolute folders, the
// first the most important; /etc/xdg when unset or empty), then the user's
// (xdg_config_home when absolute, else home/.config).
std::vector<std::filesystem::path> SettingsFiles(const char* xdg_config_home,
                                                 const char* xdg_config_dirs,
                                                 const std::string& home);

// Reads the settings files of this user that exist, from the environment's
// XDG_CONFIG_HOME, XDG_CONFIG_DIRS and HOME, adding warnings for what they
// hold that cannot be used.
Settings ReadUserSettings(std::vector<std::string>& warnings);

// Puts the file's graphics and paper into the environment where the
// environment sets none, for the parts of the program that read them there.
void ApplyEnvironmentSettings(const Settings& settings);

}  // namespace corvan
