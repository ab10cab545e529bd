// The folder an installed session runs in. A folder that already holds a
// control file is used in place; otherwise the session runs in the user's
// own data folder ($XDG_DATA_HOME/corvan, by default ~/.local/share/corvan),
// created on first use. Either is given links to the installed
// documentation and main module it lacks. The front-end itself keeps
// looking in its current folder only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvan {

// A file the installation ships, linked into the user's folder by name.
struct ShippedFile {
  std::string name;
  std::filesystem::path source;
};

// Where the installed pieces are, found from the installed command's own path.
struct Installation {
  std::filesystem::path program;
  std::vector<ShippedFile> shipped_files;
};

// The installation that the command at command_path belongs to; the
// relative folders are the installed layout's, from the command's folder.
Installation InstallationBeside(const std::filesystem::path& command_path,
                                const std::filesystem::path& to_program_folder,
                                const std::filesystem::path& to_data_folder);

// True when folder holds an entry that the front-end would take for its
// control file (the name matched without regard to letter case).
bool HoldsControlFile(const std::filesystem::path& folder);

// True when a session started in current runs there: it holds a control
// file and is not the user's folder, which is prepared on every start.
bool RunsInPlace(const std::filesystem::path& current, const std::filesystem::path& user_folder);

// The user's folder for the files: $XDG_DATA_HOME/corvan when that is an
// absolute path, else home/.local/share/corvan; empty when neither is usable.
std::filesystem::path UserFolder(const char* xdg_data_home, const std::string& home);

// Creates folder and its missing parents when missing (0700, as a user's
// data folder). Returns what failed, or empty; a folder that is a link to
// nothing is reported as such.
std::string CreateUserFolder(const std::filesystem::path& folder);

// Links every shipped file that folder lacks; an entry of that name in any
// letter case is kept, unless it is a link to nothing. Returns what failed,
// or empty.
std::string LinkShippedFiles(const std::filesystem::path& folder,
                             const std::vector<ShippedFile>& shipped_files);

}  // namespace corvan
