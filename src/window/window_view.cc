// The SDL window and its drawing through the window surface: no renderer,
// no filtering, every pixel one the program's own frame scaling gives.
#include "window/window_view.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace corvan::window {
namespace {

// The PC monitor showed the 350 rows with the height of 480 square ones.
constexpr int kMonitorHeight = 480;
// Room left for the window's title bar when choosing the opening scale.
constexpr int kTitleBarAllowance = 64;

int ShownHeight(PixelShape shape) {
  return shape == PixelShape::kMonitor ? kMonitorHeight : kHeight;
}

}  // namespace

void PictureSize(int area_width, int area_height, PixelShape shape, int& width, int& height) {
  const int scale = std::max(1, std::min(area_width / kWidth, area_height / ShownHeight(shape)));
  width = kWidth * scale;
  height = ShownHeight(shape) * scale;
}

bool WindowView::Open(const char* title, PixelShape shape) {
  shape_ = shape;
  SDL_Rect usable{0, 0, kWidth, ShownHeight(shape)};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    usable = {0, 0, kWidth, ShownHeight(shape)};
  }
  int width = 0, height = 0;
  PictureSize(usable.w, usable.h - kTitleBarAllowance, shape, width, height);
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, kWidth / 2, ShownHeight(shape) / 2);
  return true;
}

WindowView::~WindowView() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

namespace {

// The frame pixel a picture pixel shows, by the nearest-pixel rule of the
// program's ScaleFrame (the one under the picture pixel's centre), so that
// the window shows what the program's scaled snapshots show.
int SourceIndex(int index, int source_length, int length) {
  return static_cast<int>((2 * index + 1) * int64_t{source_length} / (2 * length));
}

}  // namespace

// Compares with the last picture and draws what changed, or everything
// when the picture's size or place changed.
void WindowView::Show(const Frame& frame, bool whole) {
  if (window_ == nullptr) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  int width = 0, height = 0;
  PictureSize(target->w, target->h, shape_, width, height);
  const SDL_Rect placed{(target->w - width) / 2, (target->h - height) / 2, width, height};
  const bool everything = whole || placed.x != placed_.x || placed.y != placed_.y ||
                          placed.w != placed_.w || placed.h != placed_.h ||
                          static_cast<int>(source_x_.size()) != width ||
                          last_.pixels.size() != frame.pixels.size();
  int x0 = 0, y0 = 0, x1 = kWidth - 1, y1 = kHeight - 1;
  if (!everything) {
    x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (frame.At(x, y) == last_.At(x, y)) continue;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return;
  }
  last_ = frame;
  placed_ = placed;
  source_x_.resize(static_cast<size_t>(width));
  source_y_.resize(static_cast<size_t>(height));
  for (int x = 0; x < width; ++x) source_x_[x] = SourceIndex(x, kWidth, width);
  for (int y = 0; y < height; ++y) source_y_[y] = SourceIndex(y, kHeight, height);
  // The picture pixels that show frame pixels of the changed box.
  int left = 0, right = width - 1, top = 0, bottom = height - 1;
  while (source_x_[left] < x0) ++left;
  while (source_x_[right] > x1) --right;
  while (source_y_[top] < y0) ++top;
  while (source_y_[bottom] > y1) --bottom;
  const SDL_Rect area{left, top, right - left + 1, bottom - top + 1};
  if (everything) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  Draw(target, area);
  if (everything) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect changed{placed_.x + area.x, placed_.y + area.y, area.w, area.h};
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
}

void WindowView::Draw(SDL_Surface* target, const SDL_Rect& area) const {
  std::array<Uint32, 16> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] =
        SDL_MapRGB(target->format, kPcPalette[i].red, kPcPalette[i].green, kPcPalette[i].blue);
  }
  const int bytes_per_pixel = target->format->BytesPerPixel;
  // Only what lies inside the window surface.
  const int first_x = std::max(area.x, -placed_.x);
  const int last_x = std::min(area.x + area.w, target->w - placed_.x);
  const int first_y = std::max(area.y, -placed_.y);
  const int last_y = std::min(area.y + area.h, target->h - placed_.y);
  SDL_LockSurface(target);
  for (int y = first_y; y < last_y; ++y) {
    auto* row = static_cast<Uint8*>(target->pixels) +
                static_cast<ptrdiff_t>(placed_.y + y) * target->pitch +
                static_cast<ptrdiff_t>(placed_.x) * bytes_per_pixel;
    const uint8_t* source = last_.pixels.data() + static_cast<size_t>(source_y_[y]) * kWidth;
    for (int x = first_x; x < last_x; ++x) {
      const Uint32 colour = colours[source[source_x_[x]] & 15];
      Uint8* pixel = row + static_cast<ptrdiff_t>(x) * bytes_per_pixel;
      if (bytes_per_pixel == 4) {
        std::memcpy(pixel, &colour, 4);
      } else if (bytes_per_pixel == 2) {
        const auto narrow = static_cast<Uint16>(colour);
        std::memcpy(pixel, &narrow, 2);
      } else {
        for (int k = 0; k < bytes_per_pixel; ++k) {
          const int shift = SDL_BYTEORDER == SDL_LIL_ENDIAN ? k : bytes_per_pixel - 1 - k;
          pixel[k] = static_cast<Uint8>(colour >> (8 * shift));
        }
      }
    }
  }
  SDL_UnlockSurface(target);
}

void WindowView::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

CellPosition WindowView::CellAt(int x, int y) const {
  const int column = (x - placed_.x) * kColumns / std::max(1, placed_.w);
  const int row = (y - placed_.y) * kRows / std::max(1, placed_.h);
  return {std::clamp(row, 0, kRows - 1), std::clamp(column, 0, kColumns - 1)};
}

}  // namespace corvan::window
