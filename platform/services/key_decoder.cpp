#include "platform/services/key_decoder.h"

#include <cstdlib>

namespace platform {
namespace {

namespace keys = input::keys;
using input::KeyEvent;

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4).
uint8_t ParameterModifiers(int parameter) {
  const int bits = parameter - 1;
  if (bits <= 0) return 0;
  return uint8_t(((bits & 1) ? input::kShift : 0) | ((bits & 2) ? input::kAlt : 0) |
                 ((bits & 4) ? input::kCtrl : 0));
}

// The key of a final letter after CSI or SS3, or 0.
input::KeyCode LetterKey(char final) {
  switch (final) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return keys::kRight;
    case 'D': return keys::kLeft;
    case 'H': return keys::kHome;
    case 'F': return keys::kEnd;
    case 'P': return keys::kF1;
    case 'Q': return keys::kF1 + 1;
    case 'R': return keys::kF1 + 2;
    case 'S': return keys::kF1 + 3;
    case 'M': return keys::kEnter;  // the keypad's, in application mode
    default: return 0;
  }
}

// The key of CSI number ~, or 0.
input::KeyCode TildeKey(int number) {
  switch (number) {
    case 1: case 7: return keys::kHome;
    case 2: return keys::kInsert;
    case 3: return keys::kDelete;
    case 4: case 8: return keys::kEnd;
    case 5: return keys::kPageUp;
    case 6: return keys::kPageDown;
    case 11: case 12: case 13: case 14: case 15: return keys::kF1 + input::KeyCode(number - 11);
    case 17: case 18: case 19: case 20: case 21: return keys::kF1 + input::KeyCode(number - 12);
    case 23: case 24: return keys::kF1 + input::KeyCode(number - 13);
    default: return 0;
  }
}

// The key of a single byte that is no part of a sequence (below 0x80).
input::Event ByteKey(uint8_t byte) {
  switch (byte) {
    case 0x7F:
    case 0x08: return KeyEvent(keys::kBackspace);
    case 0x09: return KeyEvent(keys::kTab);
    case 0x0A:
    case 0x0D: return KeyEvent(keys::kEnter);
    case 0x1B: return KeyEvent(keys::kEscape);
    case 0x00: return KeyEvent(' ', input::kCtrl);
    default: break;
  }
  if (byte < 0x1B) return KeyEvent(input::KeyCode('a' + byte - 1), input::kCtrl);
  if (byte < 0x20) return KeyEvent(input::KeyCode("\\]^_"[byte - 0x1C]), input::kCtrl);
  return KeyEvent(byte);
}

// The length of the UTF-8 sequence a lead byte begins; 0 for no lead byte.
size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// What the bytes at `at` hold, a lead byte's sequence read no further than
// it is well formed.
enum class Utf8 { Character, Broken, Unfinished };

// The UTF-8 sequence of `length` bytes that begins at `at`: its code point
// in `character`; or Broken, with `*used` the bytes it spoilt (the lead byte
// and the continuation bytes after it, never a byte that begins something
// else: a missing continuation byte, an overlong form, a surrogate); or
// Unfinished, when every byte so far is right and more are to come.
Utf8 Utf8Character(std::string_view text, size_t at, size_t length, uint32_t* character,
                   size_t* used) {
  uint32_t c = uint8_t(text[at]) & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return Utf8::Unfinished;
    const uint8_t b = uint8_t(text[at + k]);
    if ((b & 0xC0) != 0x80) {
      *used = k;
      return Utf8::Broken;
    }
    c = c << 6 | (b & 0x3F);
  }
  constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    *used = length;
    return Utf8::Broken;
  }
  *character = c;
  *used = length;
  return Utf8::Character;
}

enum class Scan { Done, Unfinished };

// A CSI sequence's parameter bytes (0x30–0x3F), intermediates (0x20–0x2F)
// and final byte; `end` is one past the final.
Scan ScanCsi(std::string_view text, size_t from, size_t* end) {
  size_t i = from;
  while (i < text.size() && uint8_t(text[i]) >= 0x20 && uint8_t(text[i]) <= 0x3F) ++i;
  if (i >= text.size()) return Scan::Unfinished;
  *end = i + 1;
  return Scan::Done;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, int64_t now, std::vector<input::Event>* events) {
  if (bytes.empty()) return;
  const size_t heldBefore = held_.size();
  held_.append(bytes);
  // Bytes held from before keep their moment; held anew, they start it now.
  if (Decode(false, events) >= heldBefore && !held_.empty()) heldSince_ = now;
}

void KeyDecoder::Flush(int64_t now, std::vector<input::Event>* events) {
  if (!held_.empty() && now >= HeldUntil()) Decode(true, events);
}

size_t KeyDecoder::Decode(bool final, std::vector<input::Event>* events) {
  const std::string_view text = held_;
  size_t at = 0;
  while (at < text.size()) {
    const uint8_t byte = uint8_t(text[at]);
    if (byte == 0x1B) {
      if (at + 1 >= text.size()) {
        if (!final) break;
        events->push_back(KeyEvent(keys::kEscape));
        at += 1;
        continue;
      }
      const char next = text[at + 1];
      if (next == '[' || next == 'O') {
        size_t end = 0;
        const bool csi = next == '[';
        if (csi ? ScanCsi(text, at + 2, &end) == Scan::Unfinished : at + 2 >= text.size()) {
          if (!final) break;
          events->push_back(KeyEvent(input::KeyCode(next), input::kAlt));  // Alt+[ or Alt+O, typed alone
          at += 2;
          continue;
        }
        if (!csi) end = at + 3;
        const std::string_view body = text.substr(at + 2, end - at - 3);
        const char last = text[end - 1];
        // The parameters: "number;modifier".
        const int number = std::atoi(std::string(body).c_str());
        const size_t semicolon = body.find(';');
        const int modifier =
            semicolon == std::string_view::npos ? 1 : std::atoi(std::string(body.substr(semicolon + 1)).c_str());
        const bool plain = body.find_first_not_of("0123456789;") == std::string_view::npos;
        input::KeyCode key = 0;
        uint8_t modifiers = ParameterModifiers(modifier);
        if (plain && last == '~' && csi) {
          key = TildeKey(number);
        } else if (plain && last == 'Z' && csi) {
          key = keys::kTab;
          modifiers |= input::kShift;
        } else if (plain) {
          key = LetterKey(last);
        }
        if (key != 0) events->push_back(KeyEvent(key, modifiers));
        at = end;  // an unknown sequence is dropped whole
        continue;
      }
      // Escape, then a key: that key with Alt.
      const size_t length = Utf8Length(uint8_t(next));
      if (length > 1) {
        uint32_t c = 0;
        size_t used = 0;
        const Utf8 read = Utf8Character(text, at + 1, length, &c, &used);
        if (read == Utf8::Unfinished && !final) break;
        if (read == Utf8::Character) {
          events->push_back(KeyEvent(c, input::kAlt));
          at += 1 + length;
        } else {
          events->push_back(KeyEvent(keys::kEscape));  // then the rest, read again
          at += 1;
        }
        continue;
      }
      input::Event key = next == 0x1B ? KeyEvent(keys::kEscape) : ByteKey(uint8_t(next));
      if (length == 0) key = KeyEvent(keys::kEscape);  // Escape, then a stray byte
      key.modifiers |= input::kAlt;
      events->push_back(key);
      at += 2;
      continue;
    }
    const size_t length = Utf8Length(byte);
    if (length == 0) {  // a stray continuation byte, or no lead byte at all
      at += 1;
      continue;
    }
    if (length == 1) {
      events->push_back(ByteKey(byte));
      at += 1;
      continue;
    }
    uint32_t c = 0;
    size_t used = 0;
    const Utf8 read = Utf8Character(text, at, length, &c, &used);
    if (read == Utf8::Unfinished) {
      if (!final) break;
      at = text.size();  // cut short for good, at the end: dropped
      continue;
    }
    if (read == Utf8::Character) events->push_back(KeyEvent(c));
    at += used;  // a broken sequence costs its own bytes only
  }
  held_.erase(0, at);
  return at;
}

}  // namespace platform
