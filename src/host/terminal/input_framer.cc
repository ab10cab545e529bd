// The input framer's state machine.
#include "host/terminal/input_framer.h"

#include <algorithm>
#include <utility>

#include "host/terminal/answer_forms.h"

namespace corvan {
namespace {

constexpr uint8_t kEsc = 0x1b;
constexpr uint8_t kBel = 0x07;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kSub = 0x1a;
// The 8-bit introducers and the string terminator.
constexpr uint8_t kCsi8 = 0x9b;
constexpr uint8_t kSs38 = 0x8f;
constexpr uint8_t kSt8 = 0x9c;
// The longest control sequence kept; a longer one is read to its end and dropped.
constexpr size_t kSequenceLimit = 256;

// The 7-bit introducer letter of a control string's 8-bit introducer, or 0.
char StringLetterOf8Bit(uint8_t byte) {
  switch (byte) {
    case 0x90:
      return 'P';
    case 0x9d:
      return ']';
    case 0x9f:
      return '_';
    case 0x9e:
      return '^';
    case 0x98:
      return 'X';
    default:
      return 0;
  }
}

bool IsStringLetter(uint8_t byte) {
  return byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X';
}

// How many continuation bytes follow a UTF-8 lead byte; 0 for no lead byte.
int ContinuationBytes(uint8_t byte) {
  if (byte >= 0xc2 && byte <= 0xdf) return 1;
  if (byte >= 0xe0 && byte <= 0xef) return 2;
  if (byte >= 0xf0 && byte <= 0xf4) return 3;
  return 0;
}

}  // namespace

// Splits on ';' and ':'; numbers are cut at kParameterLimit.
std::vector<int> ParseParameters(std::string_view text) {
  std::vector<int> numbers;
  if (text.empty()) return numbers;
  numbers.push_back(0);
  for (char ch : text) {
    if (ch == ';' || ch == ':') {
      numbers.push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      int& number = numbers.back();
      number = std::min(kParameterLimit, number * 10 + (ch - '0'));
    }
  }
  return numbers;
}

InputFramer::InputFramer(bool utf8, int esc_delay_ms, int patience_ms)
    : utf8_(utf8), esc_delay_ms_(esc_delay_ms), patience_ms_(patience_ms) {}

// Feeds the bytes one by one after deciding what waited too long.
void InputFramer::Push(std::string_view bytes, int64_t now_ms) {
  Expire(now_ms);
  for (char byte : bytes) Feed(static_cast<uint8_t>(byte));
  if (!bytes.empty()) last_byte_ms_ = now_ms;
}

// Gives up a piece begun once its wait has run out.
void InputFramer::Expire(int64_t now_ms) {
  const int wait = WaitMs(now_ms);
  if (wait == 0) GiveUp();
}

// An Esc, and a string's introducer until its head shows an answer, wait
// the Esc delay; anything longer begun waits the patience.
int InputFramer::WaitMs(int64_t now_ms) const {
  if (state_ == State::kGround) return -1;
  const bool escape = state_ == State::kEscape || state_ == State::kEscapeEscape ||
                      state_ == State::kStringEscape ||
                      (state_ == State::kString && !string_answer_);
  const int64_t limit = escape ? esc_delay_ms_ : patience_ms_;
  return static_cast<int>(std::clamp<int64_t>(limit - (now_ms - last_byte_ms_), 0, limit));
}

std::vector<InputPiece> InputFramer::TakePieces() { return std::exchange(pieces_, {}); }

// One byte, in the state the bytes before it left.
void InputFramer::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      FeedGround(byte);
      break;
    case State::kEscape:
      FeedEscape(byte);
      break;
    case State::kEscapeEscape:
      if (byte == '[' || byte == 'O') {  // Alt with a key that sends a sequence
        pending_.push_back(static_cast<char>(byte));
        ss3_ = byte == 'O';
        introducer_length_ = pending_.size();
        state_ = State::kSequence;
      } else {
        EmitKey("\x1b");
        pending_ = "\x1b";
        state_ = State::kEscape;
        FeedEscape(byte);
      }
      break;
    case State::kSequence:
      FeedSequence(byte);
      break;
    case State::kCharacter:
      if ((byte & 0xc0) != 0x80) {  // a broken character
        GiveUp();
        Feed(byte);
        break;
      }
      pending_.push_back(static_cast<char>(byte));
      if (--character_left_ == 0) {
        EmitKey(std::move(pending_));
        Reset();
      }
      break;
    case State::kString:
      FeedString(byte);
      break;
    case State::kStringEscape:
      if (byte == '\\') {
        FinishString();
      } else {  // an Esc inside a string ends it unfinished
        Reset();
        pending_ = "\x1b";
        state_ = State::kEscape;
        FeedEscape(byte);
      }
      break;
  }
}

// A byte outside any piece.
void InputFramer::FeedGround(uint8_t byte) {
  if (byte == kEsc) {
    pending_ = "\x1b";
    state_ = State::kEscape;
  } else if (utf8_ && ContinuationBytes(byte) > 0) {
    pending_ = std::string(1, static_cast<char>(byte));
    character_left_ = ContinuationBytes(byte);
    state_ = State::kCharacter;
  } else if (!utf8_ && (byte == kCsi8 || byte == kSs38)) {
    pending_ = std::string(1, static_cast<char>(byte));
    ss3_ = byte == kSs38;
    introducer_length_ = 1;
    state_ = State::kSequence;
  } else if (!utf8_ && StringLetterOf8Bit(byte) != 0) {
    BeginString(StringLetterOf8Bit(byte));
  } else if (!utf8_ && byte == kSt8) {
    // a terminator without its string: nothing
  } else {
    EmitKey(std::string(1, static_cast<char>(byte)));
  }
}

// The byte after an Esc.
void InputFramer::FeedEscape(uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    pending_.push_back(static_cast<char>(byte));
    ss3_ = byte == 'O';
    introducer_length_ = pending_.size();
    state_ = State::kSequence;
  } else if (IsStringLetter(byte)) {
    BeginString(static_cast<char>(byte));
  } else if (byte == kEsc) {
    pending_.push_back(static_cast<char>(byte));
    state_ = State::kEscapeEscape;
  } else if (utf8_ && ContinuationBytes(byte) > 0) {  // Alt with a character
    pending_.push_back(static_cast<char>(byte));
    character_left_ = ContinuationBytes(byte);
    state_ = State::kCharacter;
  } else {  // Alt with a key of one byte
    pending_.push_back(static_cast<char>(byte));
    EmitKey(std::move(pending_));
    Reset();
  }
}

// A byte of a control sequence: parameters, intermediates, the final byte.
void InputFramer::FeedSequence(uint8_t byte) {
  if (linux_function_key_) {  // ESC [ [ and one letter: a function key
    pending_.push_back(static_cast<char>(byte));
    Emit(InputPiece{InputPiece::Kind::kSequenceKey, std::move(pending_), {}, 0, {}});
    Reset();
    return;
  }
  if (byte == '[' && !ss3_ && pending_.size() == introducer_length_) {
    pending_.push_back(static_cast<char>(byte));
    linux_function_key_ = true;
    return;
  }
  if (byte >= 0x20 && byte <= 0x3f) {
    if (pending_.size() < kSequenceLimit) {
      pending_.push_back(static_cast<char>(byte));
    } else {
      overlong_ = true;
    }
    return;
  }
  if (byte >= 0x40 && byte <= 0x7e) {
    pending_.push_back(static_cast<char>(byte));
    FinishSequence();
    return;
  }
  GiveUp();  // a control byte or a character inside: the sequence is broken
  Feed(byte);
}

// A byte of a control string's text.
void InputFramer::FeedString(uint8_t byte) {
  if (!string_answer_) {
    FeedStringHead(byte);
  } else if (byte == kBel || (!utf8_ && byte == kSt8)) {
    FinishString();
  } else if (byte == kEsc) {
    state_ = State::kStringEscape;
  } else if (byte == kCan || byte == kSub) {
    Reset();                 // the string is cancelled
  } else if (byte < 0x20) {  // a key no answer holds: the answer ends unfinished
    Reset();
    Feed(byte);
  } else if (string_text_.size() < kStringTextLimit) {
    string_text_.push_back(static_cast<char>(byte));
  }
}

// Keeps the head until it shows an answer (its text from then on) or keys.
void InputFramer::FeedStringHead(uint8_t byte) {
  string_head_.push_back(static_cast<char>(byte));
  switch (ReadStringHead(string_introducer_, string_head_)) {
    case StringHead::kAnswer:
      string_answer_ = true;
      pending_.clear();  // no longer an Alt key
      string_text_ = std::move(string_head_);
      string_head_.clear();
      break;
    case StringHead::kUndecided:
      break;
    case StringHead::kTyped:
      ReplayAsKeys();
      break;
  }
}

// The Alt key (an 8-bit introducer is no key), then the head's bytes from
// the ground state.
void InputFramer::ReplayAsKeys() {
  std::string alt = std::move(pending_);
  const std::string head = std::move(string_head_);
  Reset();
  if (!alt.empty()) EmitKey(std::move(alt));
  for (char byte : head) Feed(static_cast<uint8_t>(byte));
}

// A string's introducer has come; until its head shows an answer, the Esc
// and the letter may still be Alt with that letter.
void InputFramer::BeginString(char introducer) {
  if (!pending_.empty()) pending_.push_back(introducer);
  string_introducer_ = introducer;
  string_text_.clear();
  string_answer_ = false;
  string_head_.clear();
  state_ = State::kString;
}

// Hands over a whole control string.
void InputFramer::FinishString() {
  InputPiece piece;
  piece.kind = InputPiece::Kind::kString;
  piece.introducer = string_introducer_;
  piece.text = std::move(string_text_);
  Emit(std::move(piece));
  Reset();
}

// Hands over a whole control sequence, as an answer or as a key.
void InputFramer::FinishSequence() {
  if (overlong_) {
    Reset();
    return;
  }
  if (ss3_) {  // a keypad or function key; with parameters, only a modified one
    const bool plain = pending_.size() == introducer_length_ + 1 && introducer_length_ <= 2;
    Emit(InputPiece{plain ? InputPiece::Kind::kKey : InputPiece::Kind::kSequenceKey,
                    std::move(pending_),
                    {},
                    0,
                    {}});
    Reset();
    return;
  }
  std::string_view body(pending_);
  body = body.substr(introducer_length_, body.size() - introducer_length_ - 1);
  ControlSequence sequence;
  sequence.final_byte = pending_.back();
  if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
    sequence.private_marker = body[0];
    body.remove_prefix(1);
  }
  const size_t intermediates = body.find_first_of(" !\"#$%&'()*+,-./");
  sequence.parameters = ParseParameters(body.substr(0, intermediates));
  if (intermediates != std::string_view::npos) {
    sequence.intermediates = std::string(body.substr(intermediates));
  }
  if (IsAnswer(sequence)) {
    InputPiece piece;
    piece.kind = InputPiece::Kind::kSequence;
    piece.sequence = std::move(sequence);
    Emit(std::move(piece));
  } else {
    Emit(InputPiece{InputPiece::Kind::kSequenceKey, std::move(pending_), {}, 0, {}});
  }
  Reset();
}

// Decides a piece that cannot be finished.
void InputFramer::GiveUp() {
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
    case State::kStringEscape:
      EmitKey("\x1b");
      break;
    case State::kEscapeEscape:
      EmitKey("\x1b");
      EmitKey("\x1b");
      break;
    case State::kSequence:
    case State::kCharacter:
      if (!overlong_) Emit(InputPiece{InputPiece::Kind::kUnnamedKey, {}, {}, 0, {}});
      break;
    case State::kString:
      if (!string_answer_) {
        ReplayAsKeys();  // a head that never showed an answer was typed
        return;
      }
      break;
  }
  Reset();
}

void InputFramer::Emit(InputPiece piece) { pieces_.push_back(std::move(piece)); }

void InputFramer::EmitKey(std::string bytes) {
  Emit(InputPiece{InputPiece::Kind::kKey, std::move(bytes), {}, 0, {}});
}

// Back to the ground state, nothing pending.
void InputFramer::Reset() {
  state_ = State::kGround;
  pending_.clear();
  character_left_ = 0;
  string_introducer_ = 0;
  string_text_.clear();
  string_answer_ = false;
  string_head_.clear();
  ss3_ = false;
  linux_function_key_ = false;
  overlong_ = false;
  introducer_length_ = 0;
}

// Frames bytes that are all there is.
std::vector<InputPiece> FrameInput(std::string_view bytes, bool utf8) {
  InputFramer framer(utf8, 1, 1);
  framer.Push(bytes, 0);
  framer.Expire(1);
  return framer.TakePieces();
}

}  // namespace corvan
