// The installed `corvan` command: it picks the folder a session runs in
// (the current one when it holds a control file, else the user's own data
// folder, made on first use), makes sure that no one but the user (or root)
// can change what the session runs or writes there, links in the shipped
// files the folder lacks, and starts the front-end there. It answers --help
// and --version; other arguments are ignored, as the front-end reads none.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "host/settings/printouts_folder.h"
#include "host/system/program_path.h"
#include "host/terminal/terminal_check.h"
#include "workfolder/folder_trust.h"
#include "workfolder/work_folder.h"

namespace {
namespace fs = std::filesystem;

// $HOME when it is an absolute path, else the home folder of the account.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && fs::path(home).is_absolute()) return home;
  const passwd* account = getpwuid(getuid());
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

// Reports a failure before the front-end starts; the exit status is 1.
int Fail(const std::string& problem) {
  std::fprintf(stderr, "corvan: %s\n", problem.c_str());
  return 1;
}

// The answer to --help: what the command does and where it would run now.
void PrintHelp(const fs::path& folder, bool in_place) {
  std::printf(
      "usage: corvan [--help | --version]\n"
      "Starts Corvane - Marrowby, personal investment record keeping, in this\n"
      "terminal (80 columns and 25 rows at least). Other arguments are ignored.\n\n");
  if (folder.empty()) {
    std::printf("Folder: none (set HOME or XDG_DATA_HOME)\n");
  } else {
    std::printf("Folder: %s (%s)\n", folder.c_str(),
                in_place ? "this folder, which holds a control file"
                         : "the per-user folder, as this folder holds no control file");
  }
  const char* printer = std::getenv("CORVAN_PRINTER");
  if (printer != nullptr && *printer != '\0') {
    std::printf("Printouts: as CORVAN_PRINTER=%s says\n", printer);
  } else if (!folder.empty()) {
    const fs::path printouts =
        corvan::UserPrintoutsFolder(std::getenv("XDG_CONFIG_HOME"), HomeFolder(), folder);
    std::printf(
        "Printouts: the system's default printer when CUPS has one, else PDF files in\n"
        "  %s/ (choose another printer in ~/.config/corvan/corvan.conf\n"
        "  or with CORVAN_PRINTER)\n",
        printouts.c_str());
  }
  std::printf(
      "\nThe folder and the files the session runs or writes there must be yours\n"
      "and writable by no one else. See corvan(1).\n");
}

// The answer to --version.
void PrintVersion() {
  std::printf("corvan " CORVAN_VERSION
              " (Corvane - Marrowby front-end)\n"
              "Copyright (c) 2026 The Corvane - Marrowby front-end authors\n"
              "MIT licence: free to use, copy, change and pass on, without warranty.\n");
}

// True when the user owns the current folder, so that links may be added.
bool OwnsCurrentFolder() {
  struct stat status {};
  return stat(".", &status) == 0 && status.st_uid == getuid();
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code error;
  const fs::path user_folder = corvan::UserFolder(std::getenv("XDG_DATA_HOME"), HomeFolder());
  const bool in_place = corvan::RunsInPlace(".", user_folder);
  const fs::path current = fs::current_path(error);
  const fs::path folder = in_place ? current : user_folder;
  if (argc > 1) {
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h") {
      PrintHelp(folder, in_place);
      return 0;
    }
    if (option == "--version" || option == "-V") {
      PrintVersion();
      return 0;
    }
  }

  // Nothing is made before the terminal is known to do.
  const std::string terminal_problem = corvan::TerminalProblem();
  if (!terminal_problem.empty()) return Fail(terminal_problem);

  const fs::path self = corvan::LoadedProgramFile();
  if (self.empty()) return Fail("cannot find its own installation");
  const corvan::Installation installation =
      corvan::InstallationBeside(self, CORVAN_TO_PROGRAM_FOLDER, CORVAN_TO_DATA_FOLDER);

  // Printer paths are taken from where the user started the command.
  corvan::PassPrinterPlaces(current, folder, HomeFolder());
  if (!in_place) {
    if (folder.empty()) return Fail("no folder for the files: set HOME or XDG_DATA_HOME");
    const std::string problem = corvan::CreateUserFolder(folder);
    if (!problem.empty()) return Fail(problem);
    if (chdir(folder.c_str()) != 0) {
      return Fail("cannot enter " + folder.string() + ": " + std::strerror(errno));
    }
  }
  const std::string untrusted = corvan::UntrustedReason(".", getuid());
  if (!untrusted.empty()) {
    return Fail("will not run in " + folder.string() + ": " + untrusted +
                " (use a folder of your own that no one else can write)");
  }
  if (OwnsCurrentFolder()) {
    const std::string problem = corvan::LinkShippedFiles(".", installation.shipped_files);
    if (!problem.empty()) return Fail(problem);
  }

  const std::string program = installation.program.string();
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), arguments);
  return Fail("cannot start " + program + ": " + std::strerror(errno));
}
