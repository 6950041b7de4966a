// How an option's row reads its value and where it puts it: a flag, a whole
// number in a range, one of the row's words, or any text (a file name, or
// text the row's own function reads). Every row of a table is made with one
// of the functions below, each given the member the value lands in or the
// function that takes it, so that a row the parser cannot read does not
// compile (Reader has no default).
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace cli {

struct Option;
int WordIndex(const Option& option, std::string_view value);  // option_table.h

// What an option's value (or an operand) is, as far as completion cares.
enum class Value : uint8_t {
  None,       // a flag: the option takes no value
  Text,       // a number, a range, anything: nothing to offer
  Word,       // one of Option::words
  File,       // a file name, ending in Option::suffix when one is set
  Directory,  // a folder name
  List,       // comma-separated words: Option::words is groups split by ';', the first the
              // values that stand alone, then the words of each place in the list in turn
};

// The type a row writes into, as a value the parser compares.
template <typename Target>
inline constexpr char kTargetOf = 0;

class Reader {
 public:
  enum class Kind : uint8_t { Help, Version, Flag, Valued };
  // Writes the value (empty for a flag) into the target; false when it is
  // refused, with a message, or with none for the parser's "must be".
  using Take = bool (*)(void* target, const Option& option, std::string_view text, std::string* message);

  constexpr Reader(Kind kind, Value value, std::string_view rule, const void* target, Take take)
      : kind(kind), value(value), rule(rule), target(target), take(take) {}

  Kind kind;
  Value value;            // what the completion offers (None for a flag)
  std::string_view rule;  // what a refused value is told it must be; empty: one of the words
  const void* target;     // kTargetOf the type `take` writes into; null for Help and Version
  Take take;
};

namespace reader_detail {

template <typename Member>
struct MemberOf;
template <typename Class, typename Field>
struct MemberOf<Field Class::*> {
  using Target = Class;
  using Type = Field;
};

template <typename Function>
struct FunctionOf;
template <typename Target_, typename Type_, typename Result>
struct FunctionOf<Result (*)(Target_&, Type_)> {
  using Target = Target_;
  using Type = std::remove_cvref_t<Type_>;
};
template <typename Target_>
struct FunctionOf<void (*)(Target_&)> {
  using Target = Target_;
};

// The target and the value's type of a setter: a member, or a function
// (Target&, value).
template <auto kSet>
using SetterOf = std::conditional_t<std::is_member_object_pointer_v<decltype(kSet)>,
                                    MemberOf<decltype(kSet)>, FunctionOf<decltype(kSet)>>;

// `value` into the setter's place; a function's bool result says whether it
// was taken.
template <auto kSet, typename Target, typename Type>
bool Set(Target& target, Type value) {
  if constexpr (std::is_member_object_pointer_v<decltype(kSet)>) {
    target.*kSet = value;
    return true;
  } else if constexpr (std::is_same_v<decltype(kSet(target, value)), bool>) {
    return kSet(target, value);
  } else {
    kSet(target, value);
    return true;
  }
}

template <typename Function>
struct TextFunction;
template <typename Target_>
struct TextFunction<bool (*)(Target_&, std::string_view, std::string*)> {
  using Target = Target_;
};

}  // namespace reader_detail

// --help and --version: the parser stops at them and says which was asked for.
constexpr Reader Help() { return {Reader::Kind::Help, Value::None, {}, nullptr, nullptr}; }
constexpr Reader Version() { return {Reader::Kind::Version, Value::None, {}, nullptr, nullptr}; }

// A flag: sets a bool member, or calls a function (Target&).
template <auto kSet>
constexpr Reader Flag() {
  using Setter = reader_detail::SetterOf<kSet>;
  using Target = typename Setter::Target;
  return {Reader::Kind::Flag, Value::None, {}, &kTargetOf<Target>,
          [](void* target, const Option&, std::string_view, std::string*) {
            if constexpr (std::is_member_object_pointer_v<decltype(kSet)>) {
              static_cast<Target*>(target)->*kSet = true;
            } else {
              kSet(*static_cast<Target*>(target));
            }
            return true;
          }};
}

// A whole number from kLow to kHigh, in decimal digits alone, into a member
// of that type or a function (Target&, number) that may refuse it too.
// `rule` is what a refused number must be; empty, the row's words.
template <auto kSet, auto kLow, auto kHigh>
constexpr Reader Number(std::string_view rule, Value offered = Value::Text) {
  using Setter = reader_detail::SetterOf<kSet>;
  using Target = typename Setter::Target;
  using Type = typename Setter::Type;
  static_assert(std::integral<Type> && Type(kLow) <= Type(kHigh));
  return {Reader::Kind::Valued, offered, rule, &kTargetOf<Target>,
          [](void* target, const Option&, std::string_view text, std::string*) {
            Type number{};
            const char* end = text.data() + text.size();
            const auto [ptr, error] = std::from_chars(text.data(), end, number);
            return error == std::errc() && ptr == end && number >= Type(kLow) && number <= Type(kHigh) &&
                   reader_detail::Set<kSet>(*static_cast<Target*>(target), number);
          }};
}

// One of the row's words, into an enumeration member (or a function
// (Target&, Choice)) whose enumerators the words name in their order.
template <auto kSet>
constexpr Reader Word() {
  using Setter = reader_detail::SetterOf<kSet>;
  using Target = typename Setter::Target;
  using Choice = typename Setter::Type;
  return {Reader::Kind::Valued, Value::Word, {}, &kTargetOf<Target>,
          [](void* target, const Option& option, std::string_view text, std::string*) {
            const int index = WordIndex(option, text);
            return index >= 0 && reader_detail::Set<kSet>(*static_cast<Target*>(target), Choice(index));
          }};
}

// Any text, into a std::string member; or a function (Target&, text,
// message) that reads it and may refuse it, with a message of its own or,
// leaving the message empty, with the parser's "must be `rule`".
template <auto kSet>
constexpr Reader Text(std::string_view rule = {}, Value offered = Value::Text) {
  if constexpr (std::is_member_object_pointer_v<decltype(kSet)>) {
    using Setter = reader_detail::MemberOf<decltype(kSet)>;
    using Target = typename Setter::Target;
    static_assert(std::is_same_v<typename Setter::Type, std::string>);
    return {Reader::Kind::Valued, offered, rule, &kTargetOf<Target>,
            [](void* target, const Option&, std::string_view text, std::string*) {
              static_cast<Target*>(target)->*kSet = std::string(text);
              return true;
            }};
  } else {
    using Target = typename reader_detail::TextFunction<decltype(kSet)>::Target;
    return {Reader::Kind::Valued, offered, rule, &kTargetOf<Target>,
            [](void* target, const Option&, std::string_view text, std::string* message) {
              return kSet(*static_cast<Target*>(target), text, message);
            }};
  }
}

}  // namespace cli
