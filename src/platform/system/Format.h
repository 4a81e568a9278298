#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform {

// One argument of format(): a text, a signed or unsigned integer, a floating value or a
// character.
class FormatArg {
 public:
  using Value = std::variant<std::string, std::int64_t, std::uint64_t, double, char>;

  FormatArg(std::string text) : value_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
  FormatArg(const char* text) : value_(std::string(text ? text : "(null)")) {}  // NOLINT
  FormatArg(std::string_view text) : value_(std::string(text)) {}               // NOLINT
  FormatArg(char c) : value_(c) {}                                              // NOLINT
  FormatArg(bool b) : value_(std::int64_t{b ? 1 : 0}) {}                        // NOLINT
  template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                             !std::is_same_v<T, char> && !std::is_same_v<T, bool>,
                                         int> = 0>
  FormatArg(T v) : value_(static_cast<std::int64_t>(v)) {}  // NOLINT
  template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                             !std::is_same_v<T, bool>,
                                         int> = 0>
  FormatArg(T v) : value_(static_cast<std::uint64_t>(v)) {}  // NOLINT
  template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  FormatArg(T v) : value_(static_cast<double>(v)) {}  // NOLINT

  const Value& value() const { return value_; }
  // The argument as "%@" shows it: a text unchanged, a number in its shortest usual form.
  std::string description() const;

 private:
  Value value_;
};

// The platform's string formatting for the conversions the app uses ("%@", "%d", "%i", "%u",
// "%x", "%0.4f", "%f", "%lld", "%zd", "%s", "%c", "%%"), without ever handing the format to
// printf: a format that comes from a resource file cannot make it read memory. Each
// conversion takes the next argument and is printed according to its own letter; a conversion
// with no argument left, or one the formatter does not know, is copied to the output as it
// stands.
std::string format(std::string_view fmt, std::initializer_list<FormatArg> args = {});

}  // namespace platform
