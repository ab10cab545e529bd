// Choosing and preparing the folder an installed session runs in.
#include "workfolder/work_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "host/system/posix_files.h"
#include "launcher/control_file.h"

namespace corvan {
namespace fs = std::filesystem;

namespace {

// What a link to nothing at path lacks, or empty when path is no such link.
std::string MissingTarget(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error) || fs::exists(path, error)) return {};
  const fs::path target = fs::read_symlink(path, error);
  return path.string() + " is a link to " + target.string() + ", which does not exist";
}

// Creates folder and any missing parent, each 0700; returns why that
// failed, or empty.
std::string MakeFolder(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return {};
  const fs::path parent = folder.parent_path();
  if (parent != folder && !parent.empty()) {
    const std::string problem = MakeFolder(parent);
    if (!problem.empty()) return problem;
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error.assign(errno, std::generic_category());
  } else if (!fs::is_directory(folder, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (!error) return {};
  const std::string missing = MissingTarget(folder);
  return missing.empty() ? error.message() : missing;
}

// True for a symbolic link whose target does not exist.
bool IsLinkToNothing(const fs::path& entry) {
  std::error_code error;
  return fs::is_symlink(entry, error) && !fs::exists(entry, error);
}

}  // namespace

// Resolves the installed program and shipped files from the command's folder.
Installation InstallationBeside(const fs::path& command_path, const fs::path& to_program_folder,
                                const fs::path& to_data_folder) {
  const fs::path command_folder = command_path.parent_path();
  const fs::path program_folder = (command_folder / to_program_folder).lexically_normal();
  const fs::path data_folder = (command_folder / to_data_folder).lexically_normal();
  Installation installation;
  installation.program = program_folder / "corvan";
  installation.shipped_files = {{"Corvan.Doc", data_folder / "Corvan.Doc"},
                                {"Read.me", data_folder / "Read.me"},
                                {"CVMain.ovl", program_folder / "CVMain.ovl"}};
  return installation;
}

// Looks for the control file the way the front-end's file services do.
bool HoldsControlFile(const fs::path& folder) {
  std::error_code error;
  return !MatchName(kControlFileName, NamesIn(folder, error)).empty();
}

// A folder with its own control file, other than the user's folder.
bool RunsInPlace(const fs::path& current, const fs::path& user_folder) {
  std::error_code error;
  return HoldsControlFile(current) && !fs::equivalent(current, user_folder, error);
}

// Follows the XDG base directory rules for the user's data folder.
fs::path UserFolder(const char* xdg_data_home, const std::string& home) {
  if (xdg_data_home != nullptr && fs::path(xdg_data_home).is_absolute()) {
    return (fs::path(xdg_data_home) / "corvan").lexically_normal();
  }
  if (fs::path(home).is_absolute())
    return (fs::path(home) / ".local/share/corvan").lexically_normal();
  return {};
}

// Makes the folder and its missing parents.
std::string CreateUserFolder(const fs::path& folder) {
  const std::string problem = MakeFolder(folder);
  return problem.empty() ? problem : "cannot create " + folder.string() + ": " + problem;
}

// Links each shipped file that no entry of the folder stands for.
std::string LinkShippedFiles(const fs::path& folder,
                             const std::vector<ShippedFile>& shipped_files) {
  std::error_code error;
  const std::vector<std::string> names = NamesIn(folder, error);
  if (error) return "cannot read " + folder.string() + ": " + error.message();
  for (const ShippedFile& file : shipped_files) {
    const std::string present = MatchName(file.name, names);
    if (!present.empty()) {
      if (!IsLinkToNothing(folder / present)) continue;
      fs::remove(folder / present, error);
    }
    if (!fs::exists(file.source, error)) continue;
    const fs::path link = folder / file.name;
    fs::create_symlink(file.source, link, error);
    // Another session starting at the same moment may have made it first.
    if (error && !fs::exists(link)) return "cannot link " + link.string() + ": " + error.message();
  }
  return {};
}

}  // namespace corvan
