// The SDL window and its drawing through the window surface: no renderer,
// no filtering, every pixel one the program's own frame scaling gives.
#include "window/window_view.h"

#include <algorithm>
#include <array>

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

// Scales the frame to the picture size, converts its colour numbers through
// the palette and blits it centred on a black window.
void WindowView::Show(const Frame* frame) {
  if (frame != nullptr) last_ = *frame;
  if (last_.pixels.empty() || window_ == nullptr) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  int width = 0, height = 0;
  PictureSize(target->w, target->h, shape_, width, height);
  const Frame scaled = ScaleFrame(last_, width, height);
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (picture == nullptr) return;
  std::array<Uint32, 16> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] =
        SDL_MapRGB(picture->format, kPcPalette[i].red, kPcPalette[i].green, kPcPalette[i].blue);
  }
  SDL_LockSurface(picture);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
                                          static_cast<ptrdiff_t>(y) * picture->pitch);
    const uint8_t* source = scaled.pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) row[x] = colours[source[x] & 15];
  }
  SDL_UnlockSurface(picture);
  placed_ = {(target->w - width) / 2, (target->h - height) / 2, width, height};
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  SDL_Rect place = placed_;
  SDL_BlitSurface(picture, nullptr, target, &place);
  SDL_FreeSurface(picture);
  SDL_UpdateWindowSurface(window_);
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
