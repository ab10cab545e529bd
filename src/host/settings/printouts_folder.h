// Where the installed command's printouts go, and what the command hands
// on to the program so that printer paths mean what the user typed: a
// folder the user sees ($XDG_DOCUMENTS_DIR/Corvan from xdg-user-dirs, else
// ~/Documents/Corvan when ~/Documents exists, else the session folder's
// printouts), passed on in CORVAN_PRINTOUTS, and CORVAN_PRINTER with its
// relative path taken from the folder the command was started in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvan {

// The environment variable naming the folder for printouts when the
// printer value names none (dir:, pdf: and the default).
inline constexpr char kPrintoutsVariable[] = "CORVAN_PRINTOUTS";

// The documents folder that a user-dirs.dirs text names
// (XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path); empty when it
// names none, or names the home folder itself (xdg-user-dirs' way of
// saying there is none).
std::filesystem::path DocumentsFolder(std::string_view user_dirs_text, const std::string& home);

// The folder for the printouts of a session run in session_folder, with
// the user-dirs.dirs file found from xdg_config_home and home.
std::filesystem::path UserPrintoutsFolder(const char* xdg_config_home, const std::string& home,
                                          const std::filesystem::path& session_folder);

// The printouts folder the program uses: CORVAN_PRINTOUTS when it is an
// absolute path, else printouts in the current folder.
std::filesystem::path PrintoutsFolder();

// Prepares the environment of a session started in start_folder that runs
// in session_folder: CORVAN_PRINTER with a path taken from start_folder,
// and CORVAN_PRINTOUTS when unset.
void PassPrinterPlaces(const std::filesystem::path& start_folder,
                       const std::filesystem::path& session_folder, const std::string& home);

}  // namespace corvan
