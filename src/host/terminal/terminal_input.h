// The terminal's input as the program reads it itself: the bytes that
// have come are framed and named by the key decoder (made when keys are
// first read), the terminal's answers dropped, and the keys held as
// code-page-437 bytes until the program takes them. Waits block in poll on
// the terminal and the signals' wake pipe, so a waiting screen costs no
// processor time. End of file or an error on the terminal is a hang-up.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "host/terminal/key_decoder.h"

namespace corvan {

class TerminalInput {
 public:
  explicit TerminalInput(int fd) : fd_(fd) {}

  // Sets whether the locale's characters are UTF-8, before the first key.
  void set_utf8(bool utf8) { utf8_ = utf8; }
  // Hands the decoder bytes read elsewhere (keys typed during the probe).
  void Push(const std::string& bytes);
  // Reads whatever the terminal has sent, without waiting.
  void Read();
  // Blocks until input, a signal or the decoder's next deadline; at most
  // limit_ms (-1: no limit).
  void Wait(int limit_ms);
  // The keys read and not yet taken, oldest first.
  std::deque<uint8_t>& keys() { return keys_; }

 private:
  // The key decoder, made on first use.
  KeyDecoder& Decoder();

  int fd_;
  bool utf8_ = true;
  std::unique_ptr<KeyDecoder> decoder_;
  std::deque<uint8_t> keys_;
};

}  // namespace corvan
