// The kitty graphics commands for the program's frames.
#include "host/graphics/kitty_image.h"

#include "host/graphics/frame_change.h"
#include "host/graphics/png_snapshot.h"

namespace corvan {
namespace {

constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One command: APC G keys ; payload ST, the payload cut into chunks with
// m=1 on every chunk but the last.
std::string Command(const std::string& keys, std::string_view png) {
  const std::string payload = Base64(png);
  std::string bytes;
  size_t at = 0;
  do {
    const std::string_view chunk = std::string_view(payload).substr(at, kKittyChunkBytes);
    at += chunk.size();
    bytes += "\x1b_G";
    bytes += at == chunk.size() ? keys + "," : std::string();
    bytes += at < payload.size() ? "m=1;" : "m=0;";
    bytes.append(chunk);
    bytes += "\x1b\\";
  } while (at < payload.size());
  return bytes;
}

// Keeps the cursor, goes to the top-left cell, runs the commands, goes back.
std::string AtTopLeft(const std::string& commands) {
  return "\x1b"
         "7\x1b[H" +
         commands +
         "\x1b"
         "8";
}

}  // namespace

// Sends the changed rectangle as an edit of the image's pixels when edits
// are wanted, its picture fits one chunk and is smaller than the whole
// frame's; else the whole frame.
std::string KittyFrameSequence(const Frame* shown, const Frame& next, KittyUpdate update) {
  const std::string id = std::to_string(kKittyImageId);
  const std::string whole = EncodePng(next);
  if (shown != nullptr && shown->width == next.width && shown->height == next.height) {
    const std::optional<PixelRect> changed = ChangedRect(*shown, next);
    if (!changed) return {};
    const std::string part = update == KittyUpdate::kOneChunkEdits
                                 ? EncodePng(CropFrame(next, *changed))
                                 : std::string();
    const size_t part_base64 = (part.size() + 2) / 3 * 4;
    if (!part.empty() && part_base64 <= kKittyChunkBytes && part.size() < whole.size()) {
      return Command("a=f,i=" + id + ",r=1,x=" + std::to_string(changed->x) +
                         ",y=" + std::to_string(changed->y) + ",f=100,q=2",
                     part);
    }
  }
  return AtTopLeft(Command("a=T,i=" + id + ",p=1,f=100,q=2,C=1,c=80,r=25", whole));
}

// Deletes by image id, freeing the data as well.
std::string KittyDeleteSequence() {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\";
}

// Three bytes to four digits at a time; '=' pads the last group.
std::string Base64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[at]) << 16;
    if (at + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[at + 1]) << 8;
    if (at + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[at + 2]);
    for (size_t digit = 0; digit < 4; ++digit) {
      const bool present = digit <= bytes.size() - at;  // n bytes fill n + 1 digits
      text.push_back(present ? kBase64Digits[group >> (18 - 6 * digit) & 63] : '=');
    }
  }
  return text;
}

}  // namespace corvan
