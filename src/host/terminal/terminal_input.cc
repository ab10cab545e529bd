// Reading and waiting on the terminal.
#include "host/terminal/terminal_input.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "console/cp437.h"
#include "host/system/signals.h"

namespace corvan {
namespace {

// Milliseconds of the steady clock, for the key decoder.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The key byte of a decoded key: its CP437 byte, 0 when it has none.
uint8_t KeyByte(char32_t character) {
  if (character < 0x80) return static_cast<uint8_t>(character);
  uint8_t byte = 0;
  return UnicodeToCp437(character, byte) ? byte : 0;
}

}  // namespace

// Bytes for the decoder, framed with the rest.
void TerminalInput::Push(const std::string& bytes) {
  if (!bytes.empty()) Decoder().Push(bytes, SteadyMs());
}

// Reads everything the terminal has sent into the decoder and its keys.
void TerminalInput::Read() {
  DrainSignalWakes();
  for (;;) {
    pollfd in = {fd_, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) break;
    char bytes[512];
    const ssize_t got = (in.revents & POLLIN) != 0 ? read(fd_, bytes, sizeof bytes) : 0;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;  // nothing after all
    if (got <= 0) {                         // the terminal has gone
      NoteEndingSignal(SIGHUP);
      break;
    }
    Decoder().Push(std::string_view(bytes, static_cast<size_t>(got)), SteadyMs());
  }
  Decoder().Expire(SteadyMs());
  for (char32_t character : Decoder().TakeKeys()) keys_.push_back(KeyByte(character));
}

// Sleeps in poll on the terminal and the wake pipe.
void TerminalInput::Wait(int limit_ms) {
  const int decoder_ms = Decoder().WaitMs(SteadyMs());
  const int timeout_ms =
      decoder_ms < 0 ? limit_ms : (limit_ms < 0 ? decoder_ms : std::min(limit_ms, decoder_ms));
  const int wake_fd = SignalWakeDescriptor();
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  poll(fds, wake_fd >= 0 ? 2 : 1, timeout_ms);  // EINTR: a signal, seen next round
}

// libtermkey's tables from the terminal's entry take as long to build as a
// screen takes to draw, so the first screen is drawn before.
KeyDecoder& TerminalInput::Decoder() {
  if (decoder_ == nullptr) decoder_ = std::make_unique<KeyDecoder>(std::getenv("TERM"), utf8_);
  return *decoder_;
}

}  // namespace corvan
