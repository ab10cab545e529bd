// foot under sway's headless Wayland backend, software rendered: keys
// typed through the virtual keyboard (wtype), screenshots with grim. sway
// refuses root: run as root, the tests start it as nobody, from a folder
// of its own in /tmp (the build folder may lie where nobody cannot go, in
// a folder made by mktemp), and foot, the program and the tools as
// themselves, clients of its socket.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "terminal_matrix/processes.h"
#include "terminal_matrix/terminal_window.h"

namespace corvan::matrix {
namespace {

namespace fs = std::filesystem;

// The user sway runs as when the tests run as root (sway refuses root).
constexpr uid_t kNobody = 65534;

// Hands the folder's files to the user sway runs as, when that is not us.
void HandOver(const std::string& folder) {
  if (geteuid() != 0) return;
  std::error_code error;
  chown(folder.c_str(), kNobody, kNobody);
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    lchown(entry.path().c_str(), kNobody, kNobody);
  }
}

// The command line that runs argv as that user.
std::vector<std::string> AsUser(std::vector<std::string> argv) {
  if (geteuid() != 0) return argv;
  const std::string id = std::to_string(kNobody);
  argv.insert(argv.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"});
  return argv;
}

// The part of the output a screenshot takes.
constexpr const char* kShotArea = "0,0 1100x700";

class SwayWindow : public TerminalWindow {
 public:
  explicit SwayWindow(std::string folder) : folder_(std::move(folder)) {}
  ~SwayWindow() override {
    Stop(terminal_);
    Stop(compositor_);
    std::error_code error;
    if (!sway_folder_.empty()) fs::remove_all(sway_folder_, error);
  }

  // sway from a configuration of the test's own (one window filling the
  // output, no borders or gaps), then foot with its 8x14 Terminus.
  std::string Start(const std::vector<std::string>& command,
                    const std::vector<std::string>& environment) override {
    char pattern[] = "/tmp/corvan-sway-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return "no folder for sway";
    sway_folder_ = pattern;
    const std::string runtime = sway_folder_ + "/runtime";
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    std::ofstream(sway_folder_ + "/sway.conf")
        << "output * resolution 1280x1024 position 0 0 bg #000000 solid_color\n"
        << "default_border none\ndefault_floating_border none\ngaps inner 0\n"
        << "seat * hide_cursor 100\n";
    HandOver(sway_folder_);
    compositor_ =
        Spawn(AsUser({"sway", "--unsupported-gpu", "-c", sway_folder_ + "/sway.conf"}),
              {"XDG_RUNTIME_DIR=" + runtime, "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
               "WLR_RENDERER=pixman", "HOME=" + sway_folder_ + "/home",
               "XDG_CONFIG_HOME=" + sway_folder_ + "/home/.config"},
              folder_ + "/terminal.log");
    if (compositor_ <= 0) return "sway could not be started";
    // The compositor's socket, once it is there.
    const std::optional<std::string> socket = Await<std::string>(
        milliseconds(20000), milliseconds(100), [&]() -> std::optional<std::string> {
          std::error_code error;
          for (const auto& entry : fs::directory_iterator(runtime, error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("wayland-") && !name.ends_with(".lock")) return name;
          }
          return std::nullopt;
        });
    if (!socket)
      return "sway did not start: " + ReadText(folder_ + "/terminal.log").substr(0, 2000);
    client_environment_ = {"XDG_RUNTIME_DIR=" + runtime, "WAYLAND_DISPLAY=" + *socket};
    std::vector<std::string> foot = {
        "foot", "-o", "pad=0x0", "-o", "font=Terminus:pixelsize=14", "-o", "dpi-aware=no"};
    foot.insert(foot.end(), command.begin(), command.end());
    std::vector<std::string> all = environment;
    all.insert(all.end(), client_environment_.begin(), client_environment_.end());
    all.insert(all.end(),
               {"HOME=" + folder_ + "/home", "XDG_CONFIG_HOME=" + folder_ + "/home/.config"});
    terminal_ = Spawn(foot, all, folder_ + "/terminal.log");
    if (terminal_ <= 0) return "foot could not be started";
    return "";
  }

  std::optional<RgbPicture> Screenshot() override {
    const std::string path = folder_ + "/screen.png";
    if (!RunToEnd({"grim", "-g", kShotArea, path}, client_environment_, folder_ + "/grim.log")) {
      return std::nullopt;
    }
    return ReadPng(path);
  }

  // A letter as itself, anything else by its key name. The key follows a
  // pause: a key sent at once after wtype's new keyboard announces its
  // keymap may be lost.
  bool Type(const std::string& key) override {
    std::vector<std::string> argv = {"wtype", "-s", "150"};
    if (key.size() != 1) argv.push_back("-k");
    argv.push_back(key);
    return RunToEnd(argv, client_environment_, folder_ + "/wtype.log", milliseconds(5000));
  }

  std::vector<std::pair<int, int>> CellSizes() const override {
    return {{8, 14}, {8, 15}, {8, 16}};
  }

  std::string Logs() const override {
    return "sway: " + ReadText(folder_ + "/terminal.log").substr(0, 3000);
  }

 private:
  std::string folder_;
  std::string sway_folder_;  // sway's configuration, home and socket
  std::vector<std::string> client_environment_;
  pid_t compositor_ = -1;
  pid_t terminal_ = -1;
};

}  // namespace

std::unique_ptr<TerminalWindow> MakeSwayWindow(const std::string& folder) {
  return std::make_unique<SwayWindow>(folder);
}

}  // namespace corvan::matrix
