// The installed `corvan` command: it picks the folder a session runs in
// (the current one when it holds a control file, else the user's own data
// folder, prepared on first use) and starts the front-end there. Arguments
// are ignored, as the front-end reads none.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/settings/printouts_folder.h"
#include "workfolder/work_folder.h"

namespace {

// $HOME, or the home folder of the user's account when it is unset or empty.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* account = getpwuid(getuid());
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

// Reports a failure before the front-end starts; the exit status is 1.
int Fail(const std::string& problem) {
  std::fprintf(stderr, "corvan: %s\n", problem.c_str());
  return 1;
}

}  // namespace

int main() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return Fail("cannot find its own installation: " + error.message());
  const corvan::Installation installation =
      corvan::InstallationBeside(self, CORVAN_TO_PROGRAM_FOLDER, CORVAN_TO_DATA_FOLDER);

  const std::filesystem::path folder =
      corvan::UserFolder(std::getenv("XDG_DATA_HOME"), HomeFolder());
  // Printer paths are taken from where the user started the command.
  const std::filesystem::path start = std::filesystem::current_path(error);
  const bool in_place = corvan::RunsInPlace(".", folder);
  corvan::PassPrinterPlaces(start, in_place ? start : folder, HomeFolder());
  if (!in_place) {
    if (folder.empty()) return Fail("no folder for the files: set HOME or XDG_DATA_HOME");
    const std::string problem = corvan::PrepareUserFolder(folder, installation.shipped_files);
    if (!problem.empty()) return Fail(problem);
    if (chdir(folder.c_str()) != 0) {
      return Fail("cannot enter " + folder.string() + ": " + std::strerror(errno));
    }
  }

  const std::string program = installation.program.string();
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), arguments);
  return Fail("cannot start " + program + ": " + std::strerror(errno));
}
