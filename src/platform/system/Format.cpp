#include "platform/system/Format.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace platform {
namespace {

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLengthModifier(char c) {
  return c == 'h' || c == 'l' || c == 'q' || c == 'L' || c == 'z' || c == 'j' || c == 't';
}

// Numbers are written the same whatever locale the process runs in (a window toolkit sets it
// from the environment): the app's language decides how they are shown, not the machine's.
class CNumbers {
 public:
  // uselocale affects the calling thread alone, so other threads keep their locale; the destructor
  // restores the previous one.
  CNumbers() : previous_(uselocale(cLocale())) {}
  ~CNumbers() { uselocale(previous_); }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  static locale_t cLocale() {
    // Created once, on first use, and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
  }
  locale_t previous_;
};

// printf of one value with a specification built here, never taken from the caller.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename T>
std::string printOne(const std::string& spec, T value) {
  const CNumbers numbers;
  char small[64];
  const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return {};
  // snprintf returns the full length without the terminating zero, so 63 characters still fit in
  // the buffer and 64 need the second pass.
  if (static_cast<std::size_t>(n) < sizeof small)
    return std::string(small, static_cast<std::size_t>(n));
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  return std::string(big.data(), static_cast<std::size_t>(n));
}
#pragma GCC diagnostic pop

std::int64_t asSigned(const FormatArg::Value& v) {
  if (auto p = std::get_if<std::int64_t>(&v)) return *p;
  if (auto p = std::get_if<std::uint64_t>(&v)) return static_cast<std::int64_t>(*p);
  if (auto p = std::get_if<double>(&v)) return static_cast<std::int64_t>(*p);
  // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes 233, not -23.
  if (auto p = std::get_if<char>(&v)) return static_cast<unsigned char>(*p);
  return 0;
}

std::uint64_t asUnsigned(const FormatArg::Value& v) {
  if (auto p = std::get_if<std::uint64_t>(&v)) return *p;
  // A negative integer wraps around, so -1 becomes the largest 64-bit value.
  return static_cast<std::uint64_t>(asSigned(v));
}

double asDouble(const FormatArg::Value& v) {
  if (auto p = std::get_if<double>(&v)) return *p;
  if (auto p = std::get_if<std::uint64_t>(&v)) return static_cast<double>(*p);
  return static_cast<double>(asSigned(v));
}

// Width counts bytes, not visible characters. A width of 5 turns ab into three spaces and ab, or
// ab and three spaces with the - flag; the 0 flag has no effect on text.
std::string pad(std::string text, const std::string& flags, int width) {
  if (width <= 0 || static_cast<int>(text.size()) >= width) return text;
  const std::string fill(static_cast<std::size_t>(width) - text.size(), ' ');
  return flags.find('-') != std::string::npos ? text + fill : fill + text;
}

// One conversion of a format: '%', flags, a width, a precision, length modifiers (read and
// ignored: the argument's own kind decides) and the conversion's letter.
struct Conversion {
  std::string flags;
  int width = 0;
  int precision = -1;          // none
  std::optional<char> letter;  // none: the format ends inside the conversion
  std::size_t end = 0;         // just past it in the format
};

// The conversion whose '%' is at `start`.
Conversion readConversion(std::string_view fmt, std::size_t start) {
  Conversion conversion;
  std::size_t i = start + 1;
  while (i < fmt.size() && isFlag(fmt[i])) conversion.flags += fmt[i++];
  // Widths and precisions are clamped: a resource text must not make us allocate gigabytes.
  while (i < fmt.size() && isDigit(fmt[i]))
    conversion.width = std::min(conversion.width * 10 + (fmt[i++] - '0'), 10000);
  if (i < fmt.size() && fmt[i] == '.') {
    ++i;
    conversion.precision = 0;
    while (i < fmt.size() && isDigit(fmt[i]))
      conversion.precision = std::min(conversion.precision * 10 + (fmt[i++] - '0'), 1000);
  }
  while (i < fmt.size() && isLengthModifier(fmt[i])) ++i;
  if (i < fmt.size()) conversion.letter = fmt[i++];
  conversion.end = i;
  return conversion;
}

// The argument as a conversion with its letter prints it; nothing for a letter the formatter
// does not know.
std::optional<std::string> converted(const Conversion& conversion, const FormatArg& argument) {
  const char letter = *conversion.letter;
  const FormatArg::Value& value = argument.value();
  std::string spec =
      "%" + conversion.flags + (conversion.width > 0 ? std::to_string(conversion.width) : "");
  if (conversion.precision >= 0) spec += "." + std::to_string(conversion.precision);
  switch (letter) {
    case '@':
    case 's': {
      std::string text = argument.description();
      if (conversion.precision >= 0 && letter == 's' &&
          static_cast<int>(text.size()) > conversion.precision) {
        text.resize(static_cast<std::size_t>(conversion.precision));
      }
      return pad(std::move(text), conversion.flags, conversion.width);
    }
    case 'd':
    case 'i':
      return printOne(spec + "lld", static_cast<long long>(asSigned(value)));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      return printOne(spec + "ll" + letter, static_cast<unsigned long long>(asUnsigned(value)));
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      return printOne(spec + letter, asDouble(value));
    case 'c':
      return pad(std::string(1, static_cast<char>(asSigned(value))), conversion.flags,
                 conversion.width);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string FormatArg::description() const {
  if (auto p = std::get_if<std::string>(&value_)) return *p;
  if (auto p = std::get_if<char>(&value_)) return std::string(1, *p);
  // Fifteen significant digits show 0.1 as 0.1, without the binary rounding tail that 17 would
  // reveal.
  if (auto p = std::get_if<double>(&value_)) return printOne("%.15g", *p);
  if (auto p = std::get_if<std::uint64_t>(&value_)) return std::to_string(*p);
  return std::to_string(std::get<std::int64_t>(value_));
}

std::string format(std::string_view fmt, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  auto next = args.begin();
  std::size_t i = 0;
  while (i < fmt.size()) {
    if (fmt[i] != '%') {
      out += fmt[i++];
      continue;
    }
    const Conversion conversion = readConversion(fmt, i);
    const std::string_view directive = fmt.substr(i, conversion.end - i);
    i = conversion.end;
    if (conversion.letter == '%') {
      out += '%';
      continue;
    }
    // Cut short by the format's end, with no argument left or of a letter not known: copied
    // as it stands, and no argument consumed.
    const auto text =
        conversion.letter && next != args.end() ? converted(conversion, *next) : std::nullopt;
    if (text) {
      out += *text;
      ++next;
    } else {
      out.append(directive);
    }
  }
  return out;
}

}  // namespace platform
