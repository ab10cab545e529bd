// Key decoding through libtermkey, fed with whole pieces by the framer.
// libtermkey (and the terminfo reader it brings) is opened when the first
// decoder is made, after the first screen is drawn, not when the program
// starts.
#include "host/terminal/key_decoder.h"

#include <termkey.h>

#include <cwchar>
#include <utility>

#include "host/system/optional_module.h"

namespace corvan {
namespace {

// The functions of libtermkey the decoder calls; all null when the library
// or one of them is missing, and then keys are named by their byte alone.
struct TermkeyFunctions {
  decltype(&termkey_new_abstract) new_abstract = nullptr;
  decltype(&termkey_destroy) destroy = nullptr;
  decltype(&termkey_push_bytes) push_bytes = nullptr;
  decltype(&termkey_getkey) getkey = nullptr;
  decltype(&termkey_getkey_force) getkey_force = nullptr;
};

// Opens libtermkey on first use and takes its functions.
const TermkeyFunctions& Termkey() {
  static const TermkeyFunctions functions = [] {
    void* library = LoadSystemLibrary(kTermkeyLibrary, "key names");
    TermkeyFunctions found;
    found.new_abstract =
        LibraryFunction<decltype(termkey_new_abstract)>(library, "termkey_new_abstract");
    found.destroy = LibraryFunction<decltype(termkey_destroy)>(library, "termkey_destroy");
    found.push_bytes = LibraryFunction<decltype(termkey_push_bytes)>(library, "termkey_push_bytes");
    found.getkey = LibraryFunction<decltype(termkey_getkey)>(library, "termkey_getkey");
    found.getkey_force =
        LibraryFunction<decltype(termkey_getkey_force)>(library, "termkey_getkey_force");
    const bool complete = found.new_abstract && found.destroy && found.push_bytes && found.getkey &&
                          found.getkey_force;
    return complete ? found : TermkeyFunctions{};
  }();
  return functions;
}

// The character of a key libtermkey named, or 0 for a key without one.
char32_t CharacterOf(const TermKeyKey& key, bool utf8) {
  if (key.type == TERMKEY_TYPE_UNICODE) {
    const long code = key.code.codepoint;
    if (key.modifiers == TERMKEY_KEYMOD_CTRL) {
      if ((code >= 'a' && code <= 'z') || (code >= '@' && code <= '_')) return code & 0x1f;
      return 0;
    }
    if (key.modifiers != 0) return 0;
    if (!utf8 && code >= 0x80) {  // a byte of the locale's character set
      const wint_t wide = btowc(static_cast<int>(code));
      return wide == WEOF ? 0 : static_cast<char32_t>(wide);
    }
    // UTF-8 that encodes no character (past U+10FFFF, or a surrogate)
    // stands for the replacement character, as other broken UTF-8 does.
    if (code < 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return U'\ufffd';
    return static_cast<char32_t>(code);
  }
  if (key.type != TERMKEY_TYPE_KEYSYM || key.modifiers != 0) return 0;
  switch (key.code.sym) {
    case TERMKEY_SYM_ENTER:
      return 13;
    case TERMKEY_SYM_TAB:
      return 9;
    case TERMKEY_SYM_BACKSPACE:
      return 8;
    case TERMKEY_SYM_ESCAPE:
      return 27;
    case TERMKEY_SYM_SPACE:
      return ' ';
    default:
      return 0;
  }
}

}  // namespace

KeyDecoder::KeyDecoder(const char* term, bool utf8)
    : utf8_(utf8), framer_(utf8, kEscDelayMs, kSequencePatienceMs) {
  const int flags = TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CONVERTKP |
                    (utf8 ? TERMKEY_FLAG_UTF8 : TERMKEY_FLAG_RAW);
  const TermkeyFunctions& termkey = Termkey();
  if (termkey.new_abstract == nullptr) return;
  termkey_ = termkey.new_abstract(term != nullptr ? term : "", flags);
  if (termkey_ == nullptr) termkey_ = termkey.new_abstract("xterm", flags);
}

KeyDecoder::~KeyDecoder() {
  if (termkey_ != nullptr) Termkey().destroy(termkey_);
}

void KeyDecoder::Push(std::string_view bytes, int64_t now_ms) {
  framer_.Push(bytes, now_ms);
  for (const InputPiece& piece : framer_.TakePieces()) Decode(piece);
}

void KeyDecoder::Expire(int64_t now_ms) {
  framer_.Expire(now_ms);
  for (const InputPiece& piece : framer_.TakePieces()) Decode(piece);
}

std::vector<char32_t> KeyDecoder::TakeKeys() { return std::exchange(keys_, {}); }

// Keys become characters; answers of the terminal are dropped.
void KeyDecoder::Decode(const InputPiece& piece) {
  switch (piece.kind) {
    case InputPiece::Kind::kKey:
      keys_.push_back(NameKey(piece.bytes));
      break;
    case InputPiece::Kind::kSequenceKey:
    case InputPiece::Kind::kUnnamedKey:
      keys_.push_back(0);
      break;
    case InputPiece::Kind::kSequence:
    case InputPiece::Kind::kString:
      break;
  }
}

// Names the bytes of one key; bytes that libtermkey reads as more than one
// key are one key without a character.
char32_t KeyDecoder::NameKey(std::string_view bytes) {
  if (termkey_ == nullptr) return bytes.size() == 1 ? static_cast<uint8_t>(bytes[0]) : 0;
  const TermkeyFunctions& termkey = Termkey();
  termkey.push_bytes(termkey_, bytes.data(), bytes.size());
  int count = 0;
  char32_t character = 0;
  for (;;) {
    TermKeyKey key;
    TermKeyResult result = termkey.getkey(termkey_, &key);
    if (result == TERMKEY_RES_AGAIN) result = termkey.getkey_force(termkey_, &key);
    if (result != TERMKEY_RES_KEY) break;
    character = CharacterOf(key, utf8_);
    ++count;
  }
  return count == 1 ? character : 0;
}

std::vector<char32_t> DecodeKeys(std::string_view bytes) {
  KeyDecoder decoder("xterm-256color", true);
  decoder.Push(bytes, 0);
  decoder.Expire(kSequencePatienceMs);
  return decoder.TakeKeys();
}

}  // namespace corvan
