// The terminal's input bytes as keys: characters, the sequences of the named
// keys with their modifiers, control bytes, Alt, and an Escape alone told
// from the start of a sequence by the moment that passes after it.
#include "platform/services/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct Typed {
  input::KeyCode key;
  uint8_t modifiers = 0;
  bool operator==(const Typed&) const = default;
};

void PrintTo(const Typed& t, std::ostream* out) {
  *out << "{0x" << std::hex << t.key << ", " << int(t.modifiers) << "}";
}

std::vector<Typed> Keys(const std::vector<input::Event>& events) {
  std::vector<Typed> keys;
  for (const input::Event& e : events) {
    EXPECT_EQ(e.type, input::Event::Type::Key);
    keys.push_back({e.key, e.modifiers});
  }
  return keys;
}

// Everything fed at once, then flushed once its moment has passed.
std::vector<Typed> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<input::Event> events;
  decoder.Feed(bytes, 0, &events);
  decoder.Flush(kEscapeWaitNs, &events);
  EXPECT_EQ(decoder.HeldUntil(), 0);
  return Keys(events);
}

TEST(KeyDecoder, BytesToKeys) {
  using namespace input::keys;
  using input::kShift, input::kCtrl, input::kAlt;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Typed> want;
  };
  const Case cases[] = {
      {"characters", "aA{?.", {{'a'}, {'A'}, {'{'}, {'?'}, {'.'}}},
      {"space", " ", {{' '}}},
      {"UTF-8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82", {{0xE9}, {0x20AC}, {0x1F642}}},
      {"malformed UTF-8 dropped", "\xC3(\xFFz\xE0\x80\x80", {{'('}, {'z'}}},
      {"Backspace both ways", "\x7f\x08", {{kBackspace}, {kBackspace}}},
      {"Enter both ways, Tab", "\r\n\t", {{kEnter}, {kEnter}, {kTab}}},
      {"Ctrl with letters", "\x01\x1a\x1c", {{'a', kCtrl}, {'z', kCtrl}, {'\\', kCtrl}}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {{kUp}, {kDown}, {kRight}, {kLeft}}},
      {"arrows in application mode", "\x1bOA\x1bOD", {{kUp}, {kLeft}}},
      {"Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {{kHome}, {kEnd}, {kHome}, {kEnd}, {kHome}, {kEnd}, {kHome}, {kEnd}}},
      {"page keys, Insert, Delete", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {{kPageUp}, {kPageDown}, {kInsert}, {kDelete}}},
      {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {{kF1}, {kF1 + 1}, {kF1 + 2}, {kF1 + 3}}},
      {"F1 as the Linux console and rxvt send it", "\x1b[11~", {{kF1}}},
      {"F5 to F12", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {{kF1 + 4}, {kF1 + 5}, {kF1 + 9}, {kF1 + 10}, {kF1 + 11}}},
      {"modifiers", "\x1b[1;2A\x1b[1;5D\x1b[1;3C\x1b[5;5~\x1b[1;2P",
       {{kUp, kShift}, {kLeft, kCtrl}, {kRight, kAlt}, {kPageUp, kCtrl}, {kF1, kShift}}},
      {"Shift+Tab", "\x1b[Z", {{kTab, kShift}}},
      {"Alt with a key", "\x1bx\x1b\xC3\xA9\x1b\x7f", {{'x', kAlt}, {0xE9, kAlt}, {kBackspace, kAlt}}},
      {"unknown sequences dropped whole", "\x1b[99~a\x1b[?1;2cb\x1b[200~c\x1bOZd", {{'a'}, {'b'}, {'c'}, {'d'}}},
      {"Escape alone", "\x1b", {{kEscape}}},
      {"Escape twice", "\x1b\x1b", {{kEscape, kAlt}}},
      {"Escape, then an unfinished sequence: as typed", "\x1b[1;", {{'[', kAlt}, {'1'}, {';'}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << c.what;
}

// A broken or cut-short UTF-8 sequence costs its own bytes and no more: the
// keys after it arrive, whether they came in the same read or the next.
TEST(KeyDecoder, ABrokenCharacterCostsOnlyItsOwnBytes) {
  using namespace input::keys;
  using input::kAlt;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Typed> want;
  };
  const Case cases[] = {
      {"a three-byte lead, then q (Latin-1 Alt+e, then q)", "\xE5q", {{'q'}}},
      {"a two-byte lead, then q", "\xC3q", {{'q'}}},
      {"a four-byte lead, then Escape", "\xF0\x1b", {{kEscape}}},
      {"a lead and one of two continuation bytes, then q", "\xE2\x82q", {{'q'}}},
      {"a lead and two of three, then an arrow", "\xF0\x9F\x99\x1b[A", {{kUp}}},
      {"two leads in a row, then a character", "\xE5\xE5\xC3\xA9", {{0xE9}}},
      {"a lead, then Enter", "\xE5\r", {{kEnter}}},
      {"a lead, then Ctrl+C", "\xE5\x03", {{'c', input::kCtrl}}},
      {"a surrogate, then q", "\xED\xA0\x80q", {{'q'}}},
      {"beyond U+10FFFF, then q", "\xF4\x90\x80\x80q", {{'q'}}},
      {"Alt with a cut character, then q", "\x1b\xE5q", {{kEscape}, {'q'}}},
      {"cut short at the very end", "q\xE2\x82", {{'q'}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << c.what;

  // In two reads: the lead byte alone waits, the next read shows it broken.
  KeyDecoder decoder;
  std::vector<input::Event> events;
  decoder.Feed("\xE5", 1000, &events);
  EXPECT_TRUE(events.empty());
  decoder.Feed("q", 2000, &events);
  EXPECT_EQ(Keys(events), (std::vector<Typed>{{'q'}}));
  EXPECT_EQ(decoder.HeldUntil(), 0);
}

// An Escape is held until its moment has passed: the rest of a sequence
// that arrives meanwhile completes it; nothing does, and it is Escape.
TEST(KeyDecoder, EscapeWaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  std::vector<input::Event> events;
  decoder.Feed("q\x1b", 1000, &events);
  EXPECT_EQ(Keys(events), (std::vector<Typed>{{'q'}}));
  EXPECT_EQ(decoder.HeldUntil(), 1000 + kEscapeWaitNs);
  decoder.Flush(1000 + kEscapeWaitNs - 1, &events);  // too early: still held
  EXPECT_EQ(events.size(), 1u);
  decoder.Feed("[", 2000, &events);  // the held moment is kept
  EXPECT_EQ(decoder.HeldUntil(), 1000 + kEscapeWaitNs);
  decoder.Feed("D", 3000, &events);
  EXPECT_EQ(Keys(events), (std::vector<Typed>{{'q'}, {input::keys::kLeft}}));
  EXPECT_EQ(decoder.HeldUntil(), 0);

  events.clear();
  decoder.Feed("\x1b", 5000, &events);
  decoder.Flush(5000 + kEscapeWaitNs, &events);
  EXPECT_EQ(Keys(events), (std::vector<Typed>{{input::keys::kEscape}}));
  // A character cut between two reads is one key.
  events.clear();
  decoder.Feed("\xE2\x82", 9000, &events);
  EXPECT_TRUE(events.empty());
  decoder.Feed("\xAC", 9001, &events);
  EXPECT_EQ(Keys(events), (std::vector<Typed>{{0x20AC}}));
}

}  // namespace
}  // namespace platform
