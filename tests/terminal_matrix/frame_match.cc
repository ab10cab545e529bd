// Screenshot against composed frame: the footprint rule, the search for
// the cells' place, and pictures of the result.
#include "terminal_matrix/frame_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace corvan::matrix {
namespace {

// How near a filtered (blended) pixel must come to the colour it stands
// for: far enough to tell a colour from black or from another hue, not
// a PC colour from its bright variant.
constexpr int kBlendTolerance = 100;
// Pixels judged when looking for the placement.
constexpr int kSampleSize = 6000;

// The reference pixels along one axis that screen pixel i of a span of
// screen_size shows when size reference pixels are stretched over it: the
// pixels its footprint covers, half a pixel more on either side when the
// axis is scaled (filters blend neighbours).
std::pair<int, int> Footprint(int i, int screen_size, int size) {
  if (screen_size == size) return {i, i};
  const double scale = static_cast<double>(size) / screen_size;
  const int first = static_cast<int>(std::floor(i * scale - 0.5));
  const int last = static_cast<int>(std::ceil((i + 1) * scale + 0.5)) - 1;
  return {std::clamp(first, 0, size - 1), std::clamp(last, 0, size - 1)};
}

// Whether two colours are within tolerance of each other in every channel.
bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

// Whether the shot's pixel at (x, y) of the area agrees with the reference:
// its colour lies within the colours its footprint covers, and the colour
// the reference has there (nearest pixel) shows at it or next to it, so
// that a thin line missing from the window is not excused by the blank
// beside it in the footprint.
bool Agrees(const RgbPicture& shot, const RgbPicture& reference, const Placement& placement, int x,
            int y) {
  const int width = placement.width, height = placement.height;
  const auto [x0, x1] = Footprint(x, width, reference.width);
  const auto [y0, y1] = Footprint(y, height, reference.height);
  int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
  for (int ry = y0; ry <= y1; ++ry) {
    for (int rx = x0; rx <= x1; ++rx) {
      const Rgb& c = reference.At(rx, ry);
      const int channels[3] = {c.red, c.green, c.blue};
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], channels[k]);
        high[k] = std::max(high[k], channels[k]);
      }
    }
  }
  const Rgb& seen = shot.At(placement.left + x, placement.top + y);
  const int channels[3] = {seen.red, seen.green, seen.blue};
  for (int k = 0; k < 3; ++k) {
    if (channels[k] < low[k] - kChannelTolerance || channels[k] > high[k] + kChannelTolerance) {
      return false;
    }
  }
  const Rgb& wanted = reference.At(std::min(reference.width - 1, x * reference.width / width),
                                   std::min(reference.height - 1, y * reference.height / height));
  for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
    for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
      if (Near(shot.At(placement.left + nx, placement.top + ny), wanted, kBlendTolerance)) {
        return true;
      }
    }
  }
  return false;
}

// Whether the cells at placement lie wholly inside the shot.
bool Fits(const RgbPicture& shot, const Placement& placement) {
  return placement.left + placement.width <= shot.width &&
         placement.top + placement.height <= shot.height;
}

}  // namespace

// "2.31% of 224000 pixels differ (5174; screen 640x350 at 2,2)".
std::string MatchFigures::Describe() const {
  std::ostringstream text;
  text.precision(3);
  text << std::fixed << Percent() << "% of " << total << " pixels differ (" << differing
       << "; screen " << placement.width << "x" << placement.height << " at " << placement.left
       << "," << placement.top << ")";
  return text.str();
}

// Counts every pixel of the area.
MatchFigures Compare(const RgbPicture& shot, const RgbPicture& reference,
                     const Placement& placement, RgbPicture* differing_map) {
  MatchFigures figures;
  figures.placement = placement;
  if (!Fits(shot, placement) || reference.width == 0 || reference.height == 0) return figures;
  const int width = placement.width, height = placement.height;
  figures.total = width * height;
  if (differing_map != nullptr) {
    differing_map->width = width;
    differing_map->height = height;
    differing_map->pixels.assign(static_cast<size_t>(width) * height, Rgb{});
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool agrees = Agrees(shot, reference, placement, x, y);
      figures.differing += !agrees;
      if (differing_map != nullptr) {
        const Rgb& seen = shot.At(placement.left + x, placement.top + y);
        // Agreeing pixels dimmed, differing ones bright magenta.
        differing_map->pixels[static_cast<size_t>(y) * width + x] =
            agrees ? Rgb{static_cast<uint8_t>(seen.red / 3), static_cast<uint8_t>(seen.green / 3),
                         static_cast<uint8_t>(seen.blue / 3)}
                   : Rgb{255, 0, 255};
      }
    }
  }
  return figures;
}

// Sampled search over corners and screen sizes, then a full count.
std::optional<MatchFigures> BestMatch(const RgbPicture& shot, const RgbPicture& reference,
                                      const std::vector<std::pair<int, int>>& screen_sizes,
                                      int max_offset) {
  std::optional<Placement> best;
  int best_wrong = std::numeric_limits<int>::max();
  for (const auto& [width, height] : screen_sizes) {
    // The same sample of area pixels for every corner (a fixed sequence).
    std::vector<std::pair<int, int>> sample;
    uint32_t state = 12345;
    for (int i = 0; i < kSampleSize; ++i) {
      state = state * 1664525u + 1013904223u;
      const int x = static_cast<int>((state >> 8) % static_cast<uint32_t>(width));
      state = state * 1664525u + 1013904223u;
      const int y = static_cast<int>((state >> 8) % static_cast<uint32_t>(height));
      sample.emplace_back(x, y);
    }
    for (int top = 0; top <= max_offset; ++top) {
      for (int left = 0; left <= max_offset; ++left) {
        const Placement placement{left, top, width, height};
        if (!Fits(shot, placement)) continue;
        int wrong = 0;
        for (const auto& [x, y] : sample) {
          wrong += !Agrees(shot, reference, placement, x, y);
          if (wrong >= best_wrong) break;
        }
        if (wrong < best_wrong) {
          best_wrong = wrong;
          best = placement;
        }
      }
    }
  }
  if (!best) return std::nullopt;
  return Compare(shot, reference, *best);
}

// A binary PPM: every image tool reads it, and it needs no library.
bool WritePicture(const RgbPicture& picture, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
  for (const Rgb& pixel : picture.pixels) {
    const unsigned char bytes[3] = {pixel.red, pixel.green, pixel.blue};
    std::fwrite(bytes, 1, 3, file);
  }
  return std::fclose(file) == 0;
}

}  // namespace corvan::matrix
