/*
 * Translates between a link's fragment and the explorer's state. ReadLink splits the fragment at
 * each "&", unescapes the parts, turns each known word into the matching command-line option and
 * lets explore::ApplyStartOption change the state, gathering a sentence for what it leaves out or
 * alters. LinkOf goes the other way and builds the fragment straight from the state's fields. No
 * state is kept between calls.
 */
#include "web/link.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "explore/programs.h"
#include "render/recipe.h"
#include "explore/start_options.h"

namespace web {
namespace {

// The link's words and the options that say the same.
struct LinkWord {
  const char* name;
  const char* option;
};
// ReadLink finds words only through this table, so a new link word needs a row here and an option
// that ApplyStartOption knows.
constexpr LinkWord kLinkWords[] = {{"program", "--program"}, {"recipe", "--recipe"},
                                   {"frame", "--frame"},       {"view", "--view"},
                                   {"overlay", "--overlay"},   {"paused", "--paused"},
                                   {"camera", "--camera"}};

const LinkWord* FindWord(std::string_view name) {
  for (const LinkWord& word : kLinkWords) {
    if (name == word.name) return &word;
  }
  return nullptr;
}

// "%20" and "+" as an address bar may have written them.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    int value = 0;
    const char* hex = text.data() + i + 1;
    // The length test keeps both digits inside the view. "%20" reads as 32, a space, and i skips
    // the two digits; a "%" without two hex digits after it is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() && std::from_chars(hex, hex + 2, value, 16).ptr == hex + 2) {
      out += char(value);
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The end pointer must be reached, so "12x" is refused; the empty text is refused first.
bool WholeNumber(const std::string& text, int64_t* number) {
  const char* end = text.data() + text.size();
  return !text.empty() && std::from_chars(text.data(), end, *number).ptr == end;
}

}  // namespace

LinkReading ReadLink(std::string_view fragment) {
  explore::State state = explore::DefaultStart();
  std::string said;
  // The words in order, a camera last: it is the camera of whichever
  // program or recipe the link names, as --camera is.
  std::vector<std::string> parts, cameras;
  while (!fragment.empty()) {
    const size_t amp = fragment.find('&');
    // Unescaping comes after the split, so an escaped "%26" becomes an "&" inside its value and
    // does not end the part.
    std::string part = Unescape(fragment.substr(0, amp));
    fragment = amp == std::string_view::npos ? std::string_view{} : fragment.substr(amp + 1);
    (part.starts_with("camera=") ? cameras : parts).push_back(std::move(part));
  }
  parts.insert(parts.end(), cameras.begin(), cameras.end());
  for (const std::string& part : parts) {
    // Empty parts come from an empty stretch such as "&&"; they are passed over without a
    // sentence.
    if (part.empty() || part == "explore") continue;
    const size_t equals = part.find('=');
    const std::string name = part.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : part.substr(equals + 1);
    const LinkWord* word = FindWord(name);
    if (!word) {
      said += "The link's “" + part + "” means nothing to the explorer and was left out.\n";
      continue;
    }
    // "view=heat" becomes "--view=heat" and a bare "paused" becomes "--paused"; "frame=" keeps its
    // equals sign, so an empty value differs from none.
    const std::string option = std::string(word->option) + (equals == std::string::npos ? "" : "=" + value);
    std::string message;
    if (explore::ApplyStartOption(option, &state, &message)) continue;
    int64_t frame = 0;
    // Only a frame the option refused gets here. A refused "frame=0" is clamped to 1 and reported,
    // while "frame=abc" is no number and is left out below.
    if (name == "frame" && WholeNumber(value, &frame)) {
      state.frame = std::clamp<int64_t>(frame, 1, explore::kLastFrame);
      said += "The link's frame " + value + " is out of range (1 to " +
              std::to_string(explore::kLastFrame) + "): showing frame " +
              std::to_string(state.frame) + ".\n";
    } else {
      // The dashes belong to the option's spelling, which the link's reader never typed.
      if (message.starts_with("--")) message.erase(0, 2);
      // A recipe's message goes on to list the words: its first sentence.
      message.erase(std::min(message.find('\n'), message.size()));
      // The sentence below adds its own full stop, so one already there would be doubled.
      if (message.ends_with(".")) message.pop_back();
      said += "The link's “" + part + "” was left out: " + message + ".\n";
    }
  }
  return LinkReading{state, said};
}

std::string LinkOf(const explore::State& state) {
  // A program by its number, any other recipe by its words.
  const int program = explore::ProgramNumber(state.recipe);
  // ProgramNumber's 0 stands for no numbered program, so the recipe's words are written instead;
  // program 3 gives "explore&program=3".
  std::string link = program ? "explore&program=" + std::to_string(program)
                             : "explore&recipe=" + render::FormatRecipe(state.recipe);
  link += "&frame=" + std::to_string(state.frame) + "&view=" + explore::ViewName(state.view);
  if (state.grid || state.blocks) {
    link += "&overlay=";
    link += state.grid && state.blocks ? "grid,blocks" : state.grid ? "grid" : "blocks";
  }
  if (state.paused) link += "&paused";
  return link;
}

}  // namespace web
