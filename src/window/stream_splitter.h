// Splits what the program writes to its terminal into what the cell
// terminal takes (text, controls, CSI and other escape sequences, passed on
// as they come) and what the window draws itself: sixel images (DCS ... q
// ... ST, taken whole, however long), the sixel display mode (CSI ? 80 h/l:
// images at the top-left corner instead of at the cursor), and APC strings,
// which are dropped. Bytes may arrive cut anywhere.
#pragma once

#include <string>
#include <string_view>

namespace corvan::window {

class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // Bytes for the cell terminal, in order.
  virtual void Pass(std::string_view bytes) = 0;
  // A whole sixel image sequence, from ESC P to its ESC backslash.
  virtual void Sixel(std::string_view sequence) = 0;
  // The sixel display mode turned on or off.
  virtual void SixelDisplayMode(bool on) = 0;
};

class StreamSplitter {
 public:
  // Strings longer than this are dropped whole (a sixel frame is ~1 MB).
  static constexpr size_t kMaxStringBytes = 32u << 20;

  // Takes the next bytes of the stream.
  void Feed(std::string_view bytes, StreamSink& sink);

 private:
  enum class State { kGround, kEscape, kCsi, kString, kStringEscape };

  // Ends a DCS or APC string: a sixel image goes to the sink, another DCS
  // to the cell terminal, an APC nowhere.
  void EndString(StreamSink& sink);

  State state_ = State::kGround;
  std::string csi_;
  std::string string_;
  bool string_is_dcs_ = false;
  bool string_too_long_ = false;
};

// Whether a DCS string (from ESC P on) is a sixel image: its parameters
// are digits and semicolons up to the final 'q'.
bool IsSixelSequence(std::string_view dcs);

// The sixel image's background parameter: 1 leaves unpainted pixels as
// they are, any other value paints them with the background colour.
bool SixelKeepsUnpainted(std::string_view dcs);

}  // namespace corvan::window
