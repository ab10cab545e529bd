// The key decoder: what the terminal sends, read by the program itself,
// becomes the keys the console takes. The input framer cuts the bytes into
// whole pieces and drops every answer of the terminal; libtermkey names the
// keys of characters, Alt with a character and the keypad's SS3 keys by the
// terminal's terminfo entry. Keys sent as CSI sequences (arrows, function
// and editing keys, keys with modifiers) type no character and are not
// given to libtermkey, whose CSI parser (0.22) is unsafe on some sequences:
// it reads out of bounds when there are intermediates, and leaves the key's
// type or code unset with a private marker or for CSI u. A key is delivered
// as the character it types (a Unicode code point: Esc 27, Enter 13,
// Backspace 8, Tab 9, Ctrl with a letter its control code), or as 0 when it
// types none.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/input_framer.h"

struct TermKey;

namespace corvan {

// The library that names the keys, opened when the first decoder is made.
inline constexpr char kTermkeyLibrary[] = "libtermkey.so.1";

// How long a lone Esc waits for a following byte before it is the Esc key.
inline constexpr int kEscDelayMs = 100;
// How long a sequence begun waits for its end before it is given up.
inline constexpr int kSequencePatienceMs = 1000;

class KeyDecoder {
 public:
  // term names the terminfo entry; utf8 says how characters are encoded
  // (otherwise one byte each, in the locale's character set).
  KeyDecoder(const char* term, bool utf8);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Takes bytes read at now_ms (a steady clock's milliseconds).
  void Push(std::string_view bytes, int64_t now_ms);
  // Decides bytes that have waited long enough (a lone Esc after the Esc delay).
  void Expire(int64_t now_ms);
  // How long until Expire has something to decide; -1 when nothing waits.
  int WaitMs(int64_t now_ms) const { return framer_.WaitMs(now_ms); }
  // The keys decoded so far, oldest first.
  std::vector<char32_t> TakeKeys();

 private:
  void Decode(const InputPiece& piece);
  char32_t NameKey(std::string_view bytes);

  bool utf8_;
  InputFramer framer_;
  TermKey* termkey_ = nullptr;
  std::vector<char32_t> keys_;
};

// Decodes bytes that are all there is, as an xterm-256color UTF-8 terminal
// sends them: the keys they hold.
std::vector<char32_t> DecodeKeys(std::string_view bytes);

}  // namespace corvan
