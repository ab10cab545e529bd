// A console on a headless host whose DrawRect calls are recorded, for the
// tests of what draws rectangles: the frames, the tunnel and the split
// boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "host/testing/headless_host.h"

namespace corvan {
namespace testing {

// A console on a headless host whose DrawRect calls are recorded.
struct Bench {
  explicit Bench(int16_t mode = 0) : console(host) {
    console.SetScreenMode(mode);
    console.RecordRects(&rects);
  }
  HeadlessHost host;
  Console console;
  std::vector<RectCall> rects;
};

}  // namespace testing
}  // namespace corvan
