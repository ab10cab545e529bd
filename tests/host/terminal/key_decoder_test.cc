// The key decoder: byte streams as terminals send them, and the keys they
// give. Keys without a character (arrows, function and editing keys, Alt
// with a key, sequences nobody names) give 0; every answer of the terminal
// gives nothing, however it is cut across reads.
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvan {
namespace {

using Keys = std::vector<char32_t>;

// One byte stream decoded in one go, with the keys it should give in order; an empty keys list
// means the bytes give no key at all.
struct StreamCase {
  const char* name;
  std::string bytes;
  Keys keys;
};

TEST(KeyDecoderTest, StreamsGiveTheirKeys) {
  // Invalid UTF-8 (past U+10FFFF, or a surrogate) gives U+FFFD for each bad character. DEL and
  // Ctrl+H both give 8, and keypad Enter gives 13 like Enter. A key with no character gives 0, and
  // every terminal answer gives nothing.
  const std::vector<StreamCase> cases = {
      {"letters", "qB", {U'q', U'B'}},
      {"a UTF-8 letter", "\xc3\xa9", {U'\u00e9'}},
      {"UTF-8 beyond the last code point, and a surrogate",
       "\xf4\x9b\x9b\x9b\xed\xa0\x80",
       {U'\ufffd', U'\ufffd'}},
      {"Enter, Backspace (DEL and Ctrl+H), Tab", "\r\x7f\x08\t", {13, 8, 8, 9}},
      {"Ctrl with a letter", "\x01\x1a", {1, 26}},
      {"a lone Esc", "\x1b", {27}},
      {"two Esc", "\x1b\x1b", {27, 27}},
      {"Home as tmux sends it", "\x1b[1~", {0}},
      {"End as tmux sends it", "\x1b[4~", {0}},
      {"Home and End of xterm", "\x1b[H\x1b[F", {0, 0}},
      {"Home and End in cursor-key mode", "\x1bOH\x1bOF", {0, 0}},
      {"keypad 5 without Num Lock", "\x1b[E", {0}},
      {"F1 of rxvt, of xterm, of the Linux console", "\x1b[11~\x1bOP\x1b[[A", {0, 0, 0}},
      {"F5 and F12", "\x1b[15~\x1b[24~", {0, 0}},
      {"arrows both ways", "\x1b[A\x1bOB\x1b[C\x1bOD", {0, 0, 0, 0}},
      {"PageUp, Insert, Delete", "\x1b[5~\x1b[2~\x1b[3~", {0, 0, 0}},
      {"arrows and F-keys with modifiers", "\x1b[1;5A\x1b[1;2P\x1b[15;3~\x1b[1;2R", {0, 0, 0, 0}},
      {"the start of a paste", "\x1b[200~", {0}},
      {"keypad Enter", "\x1bOM", {13}},
      {"Alt with a letter", "\x1bq\x1bQ", {0, 0}},
      {"Alt with a UTF-8 letter", "\x1b\xc3\xa9", {0}},
      {"Alt with an arrow (Esc before the sequence)", "\x1b\x1b[A", {0}},
      {"Alt with the letters that open strings",
       "\x1b"
       "P",
       {0}},
      {"device attributes between keys",
       "q\x1b[?63;1;2;4c"
       "b",
       {U'q', U'b'}},
      {"secondary device attributes", "\x1b[>41;354;0c", {}},
      {"cell and window size reports", "\x1b[6;14;8t\x1b[4;350;640t\x1b[8;25;80t", {}},
      {"a cell size of ten digits", "\x1b[6;99999999999999999999;8t", {}},
      {"cursor position reports", "\x1b[12;40R\x1b[?5;1R", {}},
      {"status and mode reports", "\x1b[0n\x1b[?2026;2$y\x1b[?1u", {}},
      {"focus and mouse reports", "\x1b[I\x1b[O\x1b[<0;10;5M", {}},
      {"DCS", "\x1bP1$r0m\x1b\\", {}},
      {"OSC ended by BEL and by ST", "\x1b]11;rgb:0/0/0\x07\x1b]10;rgb:f/f/f\x1b\\", {}},
      {"APC (a kitty graphics answer)",
       "\x1b_Gi=31;OK\x1b\\"
       "q",
       {U'q'}},
      {"DCS answers: name and version, tertiary attributes, a capability",
       "\x1bP>|XTerm(379)\x1b\\\x1bP!|00000000\x1b\\\x1bP1+r636f6c6f7273=323536\x1b\\",
       {}},
      {"OSC title reports", "\x1b]lxterm\x1b\\\x1b]Lxterm\x07", {}},
      {"a cancelled string", "\x1bP1$rabc\x18q", {U'q'}},
      {"an Esc breaks into a string", "\x1bP1$rab\x1bq", {0}},
      {"Enter ends an answer unfinished", "\x1b]11;rgb\rq", {13, U'q'}},
      {"Alt+Shift+P, then letters: no DCS begins so",
       "\x1b"
       "PV1",
       {0, U'V', U'1'}},
      {"Alt+Shift+P, then a number and a letter", "\x1bP1Vq", {0, U'1', U'V', U'q'}},
      {"Alt+], Alt+_, Alt+^ and Alt+Shift+X, each then a letter",
       "\x1b]a\x1b_b\x1b^c\x1bXd",
       {0, U'a', 0, U'b', 0, U'c', 0, U'd'}},
      {"Alt+] then a number and a letter", "\x1b]12q", {0, U'1', U'2', U'q'}},
      {"Alt+_ then Enter", "\x1b_\r", {0, 13}},
      {"PM and SOS are keys: no terminal answers with them",
       "\x1b^no\x1bXte",
       {0, U'n', U'o', 0, U't', U'e'}},
      {"a sequence broken by a control byte", "\x1b[1\rq", {0, 13, U'q'}},
      {"sequences with intermediates", "\x1b[\"2B\x1b[ A\x1b[?1$C", {0, 0, 0}},
      {"sequences with a private marker", "\x1b[?;Q\x1b[>1;2P\x1b[=5A", {0, 0, 0}},
      {"CSI u without a number", "\x1b[u", {0}},
      {"an overlong sequence", "\x1b[" + std::string(400, '1') + "tq", {U'q'}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole stream goes through DecodeKeys in one call, so these cases test only what the
    // bytes mean. Cuts across reads and timeouts are left to PiecesAcrossReadsAndTheWaits, and
    // SCOPED_TRACE puts the case's name on any mismatch.
    EXPECT_EQ(DecodeKeys(c.bytes), c.keys);
  }
}

// A read at a time: bytes (none for a wake-up without input) at at_ms.
struct Read {
  // Wake-up time in milliseconds, on the same clock that is handed to both Expire and Push.
  int64_t at_ms;
  // May be empty; such a wake-up still runs Expire, which is how a lone Esc or an unfinished
  // sequence times out.
  std::string bytes;
};

// A run of timed reads and every key expected once all of them are fed.
struct TimedCase {
  const char* name;
  std::vector<Read> reads;
  Keys keys;
};

// Feeds the reads as the terminal host does: each wake-up first decides
// what waited long enough.
Keys DecodeReads(const std::vector<Read>& reads) {
  KeyDecoder decoder("xterm-256color", true);
  for (const Read& read : reads) {
    // Expire comes before Push so that a delay that has already run out is settled before the new
    // bytes join. In "Esc, then a late byte read at once", Esc comes at 0 and q at 300.
    // Expire(300) makes the Esc key 27 first, so q stays a letter; pushing first would have made
    // the pair Alt+q, which gives 0.
    decoder.Expire(read.at_ms);
    decoder.Push(read.bytes, read.at_ms);
  }
  // Keys pile up across all the reads and are taken only once, at the end.
  return decoder.TakeKeys();
}

TEST(KeyDecoderTest, PiecesAcrossReadsAndTheWaits) {
  // The Esc delay ends exactly at kEscDelayMs: at kEscDelayMs - 1 the Esc still gives nothing, at
  // kEscDelayMs it gives 27. A begun sequence waits the longer kSequencePatienceMs instead and
  // then gives 0. An unended string gives nothing, while ESC _ alone waits only the Esc delay.
  const std::vector<TimedCase> cases = {
      {"Esc is the Esc key after the Esc delay", {{0, "\x1b"}, {kEscDelayMs, ""}}, {27}},
      {"Esc waits until the Esc delay", {{0, "\x1b"}, {kEscDelayMs - 1, ""}}, {}},
      {"Esc, then a late byte", {{0, "\x1b"}, {kEscDelayMs, ""}, {300, "q"}}, {27, U'q'}},
      {"Esc, then a late byte read at once", {{0, "\x1b"}, {300, "q"}}, {27, U'q'}},
      {"Esc and a letter within the delay are Alt", {{0, "\x1b"}, {40, "q"}}, {0}},
      {"a sequence cut across reads", {{0, "\x1b["}, {10, "1"}, {20, "~"}}, {0}},
      {"a UTF-8 letter cut across reads", {{0, "\xc3"}, {10, "\xa9"}}, {U'\u00e9'}},
      {"an answer cut across reads", {{0, "q\x1b[?6"}, {500, "3;4c"}, {600, "b"}}, {U'q', U'b'}},
      {"a string cut across reads", {{0, "\x1b_Gi=1;"}, {200, "OK\x1b"}, {210, "\\"}}, {}},
      {"an answer long after the question", {{0, "q"}, {5000, "\x1b[?62;4c"}}, {U'q'}},
      {"a sequence never finished is one key", {{0, "\x1b[1"}, {kSequencePatienceMs, ""}}, {0}},
      {"Alt with a string letter, alone",
       {{0,
         "\x1b"
         "P"},
        {kSequencePatienceMs, ""}},
       {0}},
      {"a string never ended gives nothing", {{0, "\x1bP1$rabc"}, {kSequencePatienceMs, ""}}, {}},
      {"Alt+Shift+P, then V 0.3 s later",
       {{0,
         "\x1b"
         "P"},
        {300, "V"}},
       {0, U'V'}},
      {"Alt+Shift+P and a number, then V 0.3 s later",
       {{0, "\x1bP1"}, {300, "V"}},
       {0, U'1', U'V'}},
      {"Alt+_ waits only the Esc delay", {{0, "\x1b_"}, {kEscDelayMs, ""}}, {0}},
      {"an answer's head within the Esc delay", {{0, "\x1bP"}, {60, ">|XTerm(379)\x1b\\"}}, {}},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeReads(c.reads), c.keys);
  }
}

TEST(KeyDecoderTest, WaitsOnlyWhileSomethingIsBegun) {
  KeyDecoder decoder("xterm-256color", true);
  // -1 means nothing is begun, so there is no wait.
  EXPECT_EQ(decoder.WaitMs(0), -1);
  decoder.Push("\x1b", 1000);
  // The Esc came at 1000, so at 1030 only kEscDelayMs - 30 of its delay is left.
  EXPECT_EQ(decoder.WaitMs(1030), kEscDelayMs - 30);
  decoder.Push("[1", 1050);
  // Once "[1" makes the Esc a sequence, the wait is the full kSequencePatienceMs, counted from the
  // push at 1050.
  EXPECT_EQ(decoder.WaitMs(1050), kSequencePatienceMs);
  decoder.Push("~", 1060);
  // The "~" ends the sequence, so nothing is begun and the wait is -1 again, with one key 0 ready.
  EXPECT_EQ(decoder.WaitMs(1060), -1);
  EXPECT_EQ(decoder.TakeKeys(), Keys{0});
}

// A terminal that is not UTF-8: 8-bit introducers and one byte a character
// (in the C locale of the test, bytes above 127 are no character).
TEST(KeyDecoderTest, EightBitTerminals) {
  // 0x9b is CSI, 0x8f is SS3, 0x90 is DCS, 0x9d is OSC, 0x9f is APC and 0x9c is ST, each standing
  // for its ESC form.
  const std::vector<StreamCase> cases = {
      {"8-bit CSI keys",
       "\x9b"
       "A\x8fP",
       {0, 0}},
      {"8-bit device attributes",
       "q\x9b?62;4c"
       "b",
       {U'q', U'b'}},
      {"8-bit strings",
       "\x90"
       "1$r0m\x9c\x9d"
       "11;x\x07\x9f"
       "Gi=1;OK\x9c",
       {}},
      {"a byte of the locale's set", "\xe9", {0}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh decoder for each case, so nothing begun in one case carries into the next.
    KeyDecoder decoder("xterm", false);
    decoder.Push(c.bytes, 0);
    // Every byte was pushed at time 0, so expiring at kSequencePatienceMs settles whatever is
    // still waiting before the keys are taken.
    decoder.Expire(kSequencePatienceMs);
    EXPECT_EQ(decoder.TakeKeys(), c.keys);
  }
}

}  // namespace
}  // namespace corvan
