// The choice of presentation and its form in the environment.
#include "host/terminal/presentation.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "console/screen.h"

namespace corvan {
namespace {

// The first kitty version whose edits are used.
constexpr std::tuple<int, int, int> kKittyReliableEdits = {0, 37, 0};
// The kitty version report: "kitty(0.26.5)".
constexpr std::string_view kKittyName = "kitty(";

// The kind's name in the variable.
std::string_view KindName(const Presentation& presentation) {
  switch (presentation.kind) {
    case GraphicsKind::kKitty:
      return presentation.kitty_update == KittyUpdate::kOneChunkEdits ? "kitty-edits" : "kitty";
    case GraphicsKind::kSixel:
      return "sixel";
    case GraphicsKind::kBraille:
      break;
  }
  return "braille";
}

// Reads "major.minor.patch)" from the start of text.
std::optional<std::tuple<int, int, int>> ReadVersion(std::string_view text) {
  int major = 0, minor = 0, patch = 0, length = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d.%4d.%4d)%n", &major, &minor, &patch, &length) != 3 ||
      length == 0) {
    return std::nullopt;
  }
  return std::tuple<int, int, int>{major, minor, patch};
}

// The value of a variable, empty when unset.
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

TerminalEnvironment ProcessTerminalEnvironment() {
  return {Variable("TMUX"), Variable("KONSOLE_VERSION"), Variable("TERM_PROGRAM")};
}

bool AsksToGrow(const TerminalEnvironment& environment) {
  return environment.tmux.empty() && environment.konsole_version.empty();
}

// Edits only for a kitty that names a version known to apply them.
KittyUpdate ChooseKittyUpdate(const ProbeAnswer& answer, const TerminalEnvironment& environment) {
  if (!environment.konsole_version.empty()) return KittyUpdate::kWholeFrames;
  const std::string_view version = answer.version;
  if (!version.starts_with(kKittyName)) return KittyUpdate::kWholeFrames;
  const auto number = ReadVersion(version.substr(kKittyName.size()));
  return number && *number >= kKittyReliableEdits ? KittyUpdate::kOneChunkEdits
                                                  : KittyUpdate::kWholeFrames;
}

// The kind as ChooseGraphics decides it; the answer's cell size and kitty
// updates when the terminal was asked.
Presentation ChoosePresentation(const char* setting, const TerminalEnvironment& environment,
                                const std::function<ProbeAnswer()>& probe, bool& probed) {
  probed = false;
  ProbeAnswer answer;
  const std::string tmux(environment.tmux);
  Presentation presentation;
  presentation.kind = ChooseGraphics(setting, tmux.c_str(), [&] {
    probed = true;
    answer = probe();
    return answer;
  });
  presentation.pixels = ToldPixels(answer.cell_width, answer.cell_height, answer.area_width,
                                   answer.area_height, answer.columns, answer.rows);
  if (presentation.kind == GraphicsKind::kKitty) {
    presentation.kitty_update = ChooseKittyUpdate(answer, environment);
  }
  return presentation;
}

std::string PresentationText(const Presentation& presentation) {
  std::string text(KindName(presentation));
  const TerminalPixels& pixels = presentation.pixels;
  if (SaneCellSize(pixels.cell_width, pixels.cell_height)) {
    text += "," + std::to_string(pixels.cell_width) + "x" + std::to_string(pixels.cell_height);
    if (pixels.screen_width > 0) {
      text +=
          "," + std::to_string(pixels.screen_width) + "x" + std::to_string(pixels.screen_height);
    }
  }
  return text;
}

// A known kind, then optionally a sane cell size, then optionally the
// screen's pixels, believable for 80x25 cells; nothing else.
std::optional<Presentation> ParsePresentation(const char* text) {
  if (text == nullptr) return std::nullopt;
  const std::string_view value(text);
  const std::string_view kind = value.substr(0, value.find(','));
  Presentation presentation;
  bool known = false;
  for (const Presentation candidate :
       {Presentation{GraphicsKind::kKitty, KittyUpdate::kOneChunkEdits, {}},
        Presentation{GraphicsKind::kKitty, KittyUpdate::kWholeFrames, {}},
        Presentation{GraphicsKind::kSixel, KittyUpdate::kWholeFrames, {}},
        Presentation{GraphicsKind::kBraille, KittyUpdate::kWholeFrames, {}}}) {
    if (KindName(candidate) == kind) {
      presentation = candidate;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  if (kind.size() == value.size()) return presentation;
  TerminalPixels& pixels = presentation.pixels;
  int length = 0;
  const std::string sizes(value.substr(kind.size() + 1));
  const int read =
      std::sscanf(sizes.c_str(), "%3dx%3d%n,%5dx%5d%n", &pixels.cell_width, &pixels.cell_height,
                  &length, &pixels.screen_width, &pixels.screen_height, &length);
  if ((read != 2 && read != 4) || static_cast<size_t>(length) != sizes.size() ||
      !SaneCellSize(pixels.cell_width, pixels.cell_height) ||
      (read == 4 && !SaneCellSize(pixels.screen_width / kColumns, pixels.screen_height / kRows))) {
    return std::nullopt;
  }
  return presentation;
}

}  // namespace corvan
