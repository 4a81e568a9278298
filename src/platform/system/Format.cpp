/*
 * Expands a printf-like format over typed arguments without handing the caller's format to printf.
 * Each directive is parsed into flags, width, precision and conversion, and a fresh specification
 * is built whose type matches the converted argument. Numbers go through snprintf under the C
 * locale, while texts and characters are padded here. Directives that are unknown, cut short or
 * left without an argument are copied to the output as they stand, and surplus arguments are
 * ignored.
 */
#include "platform/system/Format.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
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
    const char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    const std::size_t start = i++;
    std::string flags;
    while (i < fmt.size() && isFlag(fmt[i])) flags += fmt[i++];
    int width = 0;
    // Widths and precisions are clamped: a resource text must not make us allocate gigabytes.
    while (i < fmt.size() && isDigit(fmt[i]))
      width = std::min(width * 10 + (fmt[i++] - '0'), 10000);
    int precision = -1;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      // A point without digits means precision zero, as in printf, while -1 stands for no
      // precision given.
      precision = 0;
      while (i < fmt.size() && isDigit(fmt[i])) {
        precision = std::min(precision * 10 + (fmt[i++] - '0'), 1000);
      }
    }
    while (i < fmt.size() && isLengthModifier(fmt[i])) ++i;
    if (i >= fmt.size()) {
      // The text ended inside a directive, so a trailing % as in 50% is kept literally.
      out.append(fmt.substr(start));
      break;
    }
    const char conversion = fmt[i++];
    const std::string_view directive = fmt.substr(start, i - start);
    if (conversion == '%') {
      out += '%';
      continue;
    }
    if (next == args.end()) {
      // The directive stays visible in the output, and the scan goes on because a later %% still
      // needs handling.
      out.append(directive);
      continue;
    }
    const FormatArg::Value& value = next->value();
    // %05.1f arrives as flag 0, width 5 and precision 1, and prints 3.14159 as 003.1. Length
    // modifiers were skipped, since the ll added below must match the 64-bit value really passed.
    std::string spec = "%" + flags + (width > 0 ? std::to_string(width) : "");
    if (precision >= 0) spec += "." + std::to_string(precision);
    switch (conversion) {
      case '@':
      case 's': {
        std::string text = next->description();
        // Precision cuts %s by bytes, so %.2s of abc gives ab; %@ ignores it.
        if (precision >= 0 && conversion == 's' && static_cast<int>(text.size()) > precision) {
          text.resize(static_cast<std::size_t>(precision));
        }
        out += pad(std::move(text), flags, width);
        break;
      }
      case 'd':
      case 'i':
        out += printOne(spec + "lld", static_cast<long long>(asSigned(value)));
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        out +=
            printOne(spec + "ll" + conversion, static_cast<unsigned long long>(asUnsigned(value)));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        out += printOne(spec + conversion, asDouble(value));
        break;
      case 'c':
        out += pad(std::string(1, static_cast<char>(asSigned(value))), flags, width);
        break;
      default:
        out.append(directive);
        continue;  // an unknown conversion consumes no argument
    }
    // Reached only when a conversion used its argument; the earlier continue statements leave it
    // for the next directive.
    ++next;
  }
  return out;
}

}  // namespace platform
