// The framing of what a terminal sends: the byte stream is cut into whole
// pieces, each a key (its bytes, for the key decoder to name), a key sent
// as a control sequence, an answer of the terminal (a control sequence or a
// control string) or a key without a name (a sequence that was broken off). Control sequences are
// ESC [ ... final (or the byte 0x9B on an 8-bit terminal) and ESC O ...;
// control strings are DCS, OSC, APC, PM and SOS (ESC P, ESC ], ESC _, ESC ^,
// ESC X, or their 8-bit bytes), ended by ST (ESC \ or 0x9C) or BEL. Answers
// are known by their form (device attributes, window and cell size reports,
// cursor position and status reports, mode reports, focus and mouse events,
// every control string) and are never keys, however late they come.
// A string's introducer is also what Alt sends with P, ], _, ^ or X: a
// string is an answer only when the bytes after its introducer begin one
// of the answers terminals send (DCS with a marker or an intermediate, as
// XTVERSION's ">|" or DECRQSS's "1$r"; OSC with a number and ';', or a
// title report; APC kitty graphics "G"; PM and SOS never) and come within
// the Esc delay. Otherwise the introducer was Alt with its letter and the
// bytes after it are keys. Inside an answer, a control byte no answer
// holds (Enter, Tab, Backspace) ends it unfinished and is a key.
// Bytes of a piece not yet whole wait: a lone Esc becomes the Esc key after
// the Esc delay, anything else begun is given up after a longer patience.
// Times are milliseconds of any steady clock, passed in by the caller.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace corvan {

// The largest number a parameter of a control sequence holds; larger
// numbers are cut to it, so that no digit count overflows.
inline constexpr int kParameterLimit = 999999;
// The most text of a control string kept; the rest is read and dropped.
inline constexpr size_t kStringTextLimit = 4096;

// A control sequence: CSI, an optional private marker, parameters,
// intermediates and the final byte.
struct ControlSequence {
  // '?', '>', '=' or '<' right after the introducer, else 0.
  char private_marker = 0;
  // The numbers between semicolons (or colons); an empty one is 0.
  std::vector<int> parameters;
  std::string intermediates;
  char final_byte = 0;
};

// One whole piece of what the terminal sent.
struct InputPiece {
  enum class Kind {
    kKey,          // bytes: one key, to be named by the key decoder
    kSequenceKey,  // bytes: a key sent as a control sequence (CSI, SS3 with
                   // parameters, the Linux console's ESC [ [): no character
    kUnnamedKey,   // a key whose sequence was broken off: no character
    kSequence,     // sequence: an answer or event in a control sequence
    kString,       // introducer and text: a control string
  };
  Kind kind = Kind::kKey;
  std::string bytes;
  ControlSequence sequence;
  // The string's 7-bit introducer letter: 'P', ']', '_', '^' or 'X'.
  char introducer = 0;
  std::string text;
};

class InputFramer {
 public:
  // utf8: characters are UTF-8; otherwise bytes 0x80-0x9F are the 8-bit
  // control introducers and other bytes are characters of one byte.
  InputFramer(bool utf8, int esc_delay_ms, int patience_ms);

  // Takes bytes read at now_ms.
  void Push(std::string_view bytes, int64_t now_ms);
  // Decides the bytes of a piece not yet whole that have waited long enough.
  void Expire(int64_t now_ms);
  // How long until Expire has something to decide; -1 when nothing waits.
  int WaitMs(int64_t now_ms) const;
  // The whole pieces so far, oldest first.
  std::vector<InputPiece> TakePieces();

 private:
  enum class State {
    kGround,
    kEscape,
    kEscapeEscape,
    kSequence,
    kCharacter,
    kString,
    kStringEscape,
  };

  void Feed(uint8_t byte);
  void FeedGround(uint8_t byte);
  void FeedEscape(uint8_t byte);
  void FeedSequence(uint8_t byte);
  void FeedString(uint8_t byte);
  // Starts a control string with its 7-bit introducer letter.
  void BeginString(char introducer);
  // Ends the sequence in pending_ with its final byte.
  void FinishSequence();
  // Ends the control string being read.
  void FinishString();
  // A byte of a string whose head does not yet tell whether it is an answer.
  void FeedStringHead(uint8_t byte);
  // The string begun was typed: Alt with the introducer's letter, then the
  // bytes after it, framed again.
  void ReplayAsKeys();
  // Gives up the piece begun: a lone Esc is the Esc key, a begun sequence
  // a key without a name, a begun string nothing.
  void GiveUp();
  void Emit(InputPiece piece);
  void EmitKey(std::string bytes);
  void Reset();

  bool utf8_;
  int esc_delay_ms_;
  int patience_ms_;
  State state_ = State::kGround;
  std::string pending_;
  // Bytes a UTF-8 character still needs.
  int character_left_ = 0;
  // The introducer and text of the string being read; whether its head
  // showed it to be an answer, and the head's bytes until then.
  char string_introducer_ = 0;
  std::string string_text_;
  bool string_answer_ = false;
  std::string string_head_;
  // Whether a sequence is an SS3 (ESC O) rather than a CSI; whether it
  // began with the Linux console's extra '['; whether it ran past the
  // length kept; how many bytes its introducer took.
  bool ss3_ = false;
  bool linux_function_key_ = false;
  bool overlong_ = false;
  size_t introducer_length_ = 0;
  int64_t last_byte_ms_ = 0;
  std::vector<InputPiece> pieces_;
};

// The parameters of a control sequence's bytes between the introducer and
// the final byte, without the marker: "6;14;8" gives 6, 14, 8.
std::vector<int> ParseParameters(std::string_view text);

// Cuts a whole byte stream into pieces, giving up what is left unfinished.
std::vector<InputPiece> FrameInput(std::string_view bytes, bool utf8);

}  // namespace corvan
