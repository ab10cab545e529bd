// A private CUPS scheduler for the printing tests: its configuration,
// spool and socket in a temporary folder, raw queues whose backend appends
// each job to a file (and the job's format to that file's ".types"), with
// or without a default queue. Tests point CUPS_SERVER at its socket.
#pragma once

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "test_files.h"

namespace corvan::testing {

constexpr char kCupsd[] = "/usr/sbin/cupsd";
constexpr auto kPatience = std::chrono::seconds(20);

// The backend: appends the job's document (or its input) to the file the
// device URI names, and the document's format to that file's ".types".
constexpr char kBackend[] = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
out="${DEVICE_URI#capture:}"
if [ $# -ge 6 ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
echo "$CONTENT_TYPE" >> "$out.types"
)";

// Waits until done() holds or patience runs out; real time, since the
// scheduler and its backend run on their own.
template <typename Done>
bool WaitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A private CUPS scheduler with raw queues: "Raw" (the default, unless
// the scheduler is made without one), "Other", "Pdf", "Text", "Again",
// "Stopped" and "Refusing".
class CupsServer {
 public:
  explicit CupsServer(bool with_default = true) : with_default_(with_default) {
    root_ = std::filesystem::temp_directory_path() /
            ("corvan-cups-" + std::to_string(getpid()) + (with_default ? "" : "-plain"));
    std::filesystem::remove_all(root_);
    for (const char* folder : {"", "spool", "cache", "state", "log", "bin/backend"}) {
      std::filesystem::create_directories(root_ / folder);
    }
    std::filesystem::permissions(
        root_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", root_ / "bin/daemon");
    corvan::testing::WriteFile((root_ / "bin/backend/capture").string(), kBackend);
    std::filesystem::permissions(root_ / "bin/backend/capture", std::filesystem::perms::owner_all);
    WriteConfiguration();
    Start();
  }
  ~CupsServer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string socket() const { return (root_ / "cups.sock").string(); }
  // The file the named queue's jobs end up in.
  std::filesystem::path Output(const std::string& queue) const { return root_ / (queue + ".prn"); }

  // Ends the scheduler and waits for it.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  void WriteConfiguration() {
    const std::string root = root_.string();
    std::ofstream(root_ / "cupsd.conf") << "Listen " << socket() << "\n"
                                        << "Browsing No\nWebInterface No\nLogLevel warn\n"
                                        << "DefaultAuthType None\n"
                                        << "<Location />\nOrder allow,deny\nAllow all\n"
                                        << "</Location>\n"
                                        << "<Policy default>\n<Limit All>\nOrder deny,allow\n"
                                        << "</Limit>\n</Policy>\n";
    std::string user = "lp";
    if (geteuid() != 0) user = getpwuid(geteuid())->pw_name;
    std::ofstream(root_ / "cups-files.conf")
        << "ServerRoot " << root << "\nRequestRoot " << root << "/spool\n"
        << "TempDir " << root << "/spool\nCacheDir " << root << "/cache\n"
        << "StateDir " << root << "/state\nServerBin " << root << "/bin\n"
        << "DataDir /usr/share/cups\nAccessLog " << root << "/log/access_log\n"
        << "ErrorLog " << root << "/log/error_log\nPageLog " << root << "/log/page_log\n"
        << "Printcap " << root << "/printcap\nUser " << user << "\n";
    std::ofstream printers(root_ / "printers.conf");
    const auto queue = [&](const std::string& name, const char* state, const char* accepting) {
      const bool is_default = name == "Raw" && with_default_;
      printers << (is_default ? "<DefaultPrinter " : "<Printer ") << name << ">\n"
               << "DeviceURI capture:" << Output(name).string() << "\n"
               << "State " << state << "\nAccepting " << accepting << "\nShared No\n"
               << (is_default ? "</DefaultPrinter>\n" : "</Printer>\n");
    };
    queue("Raw", "Idle", "Yes");
    queue("Other", "Idle", "Yes");
    queue("Pdf", "Idle", "Yes");
    queue("Text", "Idle", "Yes");
    queue("Again", "Idle", "Yes");
    queue("Stopped", "Stopped", "Yes");
    queue("Refusing", "Idle", "No");
  }

  void Start() {
    const std::string conf = (root_ / "cupsd.conf").string();
    const std::string files_conf = (root_ / "cups-files.conf").string();
    pid_ = fork();
    if (pid_ == 0) {
      execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files_conf.c_str(), nullptr);
      _exit(127);
    }
    WaitFor([&] { return std::filesystem::exists(socket()); });
  }

  bool with_default_;
  std::filesystem::path root_;
  pid_t pid_ = -1;
};

}  // namespace corvan::testing
