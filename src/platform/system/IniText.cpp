#include "platform/system/IniText.h"

#include <cstdint>
#include <map>

namespace platform {
namespace {

constexpr std::string_view kTopSection = "General";
constexpr char kHex[] = "0123456789ABCDEF";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code point at `text[at]` and its length in bytes; nothing for a byte sequence that is
// not UTF-8 (overlong forms and surrogates included).
std::optional<std::pair<char32_t, std::size_t>> codePointAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return std::pair{static_cast<char32_t>(lead), std::size_t{1}};
  std::size_t length = 0;
  char32_t point = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, point = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return std::nullopt;
  return std::pair{point, length};
}

bool isUtf8WithoutNul(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto point = codePointAt(text, at);
    if (!point || point->first == 0) return false;
    at += point->second;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

void appendHex(std::string& out, unsigned value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// As Qt writes a character's code in a value: no leading zeros.
void appendShortHex(std::string& out, unsigned value) {
  int digits = 1;
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  appendHex(out, value, digits);
}

bool plainKeyCharacter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// Qt's key escaping: '/' becomes '\', Latin-1 %XX, anything above %UXXXX per UTF-16 unit.
std::string escapedKey(std::string_view key) {
  std::string out;
  for (std::size_t at = 0; at < key.size();) {
    const auto [point, length] = codePointAt(key, at).value_or(std::pair{U'\uFFFD', 1});
    at += length;
    if (plainKeyCharacter(point)) {
      out += static_cast<char>(point);
    } else if (point == '/') {
      out += '\\';
    } else if (point <= 0xFF) {
      out += '%';
      appendHex(out, point, 2);
    } else if (point < 0x10000) {
      out += "%U";
      appendHex(out, point, 4);
    } else {
      const char32_t offset = point - 0x10000;
      out += "%U";
      appendHex(out, 0xD800 + (offset >> 10), 4);
      out += "%U";
      appendHex(out, 0xDC00 + (offset & 0x3FF), 4);
    }
  }
  return out;
}

// The hex number of `digits` digits at `text[at]`, if there is one.
std::optional<unsigned> hexAt(std::string_view text, std::size_t at, int digits) {
  if (at + static_cast<std::size_t>(digits) > text.size()) return std::nullopt;
  unsigned value = 0;
  for (int i = 0; i < digits; ++i) {
    const int digit = hexDigit(text[at + static_cast<std::size_t>(i)]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

std::string unescapedKey(std::string_view key) {
  std::string out;
  char32_t highSurrogate = 0;
  for (std::size_t at = 0; at < key.size();) {
    std::optional<unsigned> unit;
    if (key[at] == '%' && at + 1 < key.size() && key[at + 1] == 'U' &&
        (unit = hexAt(key, at + 2, 4))) {
      at += 6;
    } else if (key[at] == '%' && (unit = hexAt(key, at + 1, 2))) {
      at += 3;
    } else {
      out += key[at] == '\\' ? '/' : key[at];
      ++at;
      continue;
    }
    if (*unit >= 0xD800 && *unit < 0xDC00) {
      highSurrogate = *unit;
    } else if (*unit >= 0xDC00 && *unit < 0xE000 && highSurrogate != 0) {
      appendUtf8(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (*unit - 0xDC00));
      highSurrogate = 0;
    } else if (*unit != 0) {
      appendUtf8(out, *unit);
    }
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char escapedCharacter(char c) {
  switch (c) {
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    case '0':
      return '\0';
    default:
      return c;
  }
}

// Qt's reading of a value: the parts between unquoted commas, each unescaped and, outside
// quotes, trimmed.
std::vector<std::string> valueParts(std::string_view written) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  std::size_t plainEnd = 0;  // where the part's unquoted trailing spaces begin
  for (std::size_t at = 0; at < written.size(); ++at) {
    const char c = written[at];
    std::string& part = parts.back();
    if (c == '"') {
      quoted = !quoted;
      plainEnd = part.size();
    } else if (c == ',' && !quoted) {
      part.resize(plainEnd);
      parts.emplace_back();
      plainEnd = 0;
    } else if (c == '\\' && at + 1 < written.size()) {
      const char next = written[++at];
      std::optional<unsigned> hex;
      int digits = 4;
      while (next == 'x' && digits > 0 && !(hex = hexAt(written, at + 1, digits))) --digits;
      if (hex) {
        appendUtf8(part, *hex);
        at += static_cast<std::size_t>(digits);
      } else {
        part += escapedCharacter(next);
      }
      plainEnd = part.size();
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (!part.empty()) part += c;
    } else {
      part += c;
      plainEnd = part.size();
    }
  }
  parts.back().resize(plainEnd);
  return parts;
}

// What Qt's settings would hand back as a text; a list or a typed variant ("@Variant(...)",
// "@ByteArray(...)") is no text of ours and is kept as written.
std::string valueText(std::string_view written) {
  auto parts = valueParts(written);
  if (parts.size() != 1) return std::string(written);
  const std::string& text = parts.front();
  if (text.rfind("@@", 0) == 0) return text.substr(1);
  if (text.rfind("@String(", 0) == 0 && text.back() == ')') return text.substr(8, text.size() - 9);
  if (text.rfind('@', 0) == 0) return std::string(written);
  return text;
}

}  // namespace

std::optional<std::vector<IniEntry>> parseIni(std::string_view text) {
  if (!isUtf8WithoutNul(text)) return std::nullopt;
  std::vector<IniEntry> entries;
  std::string section;
  for (std::size_t start = 0; start < text.size();) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#' || line == "\r") continue;
    const std::string_view content =
        line.back() == '\r' ? trimmed(line.substr(0, line.size() - 1)) : line;
    if (content.front() == '[') {
      if (content.back() != ']') return std::nullopt;
      section = unescapedKey(trimmed(content.substr(1, content.size() - 2)));
      if (section == kTopSection) section.clear();
      continue;
    }
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string key = unescapedKey(trimmed(content.substr(0, equals)));
    if (key.empty()) continue;
    const std::string_view written = trimmed(content.substr(equals + 1));
    std::string fullKey = section;
    if (!fullKey.empty()) fullKey += '/';
    fullKey += key;
    entries.push_back({std::move(fullKey), valueText(written), std::string(written)});
  }
  return entries;
}

std::string iniValue(std::string_view text) {
  std::string out = text.rfind('@', 0) == 0 ? "@" : "";
  bool needsQuotes = false;
  bool escapeNextHexDigit = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (escapeNextHexDigit && hexDigit(c) >= 0) {
      out += "\\x";
      appendShortHex(out, byte);
      continue;
    }
    escapeNextHexDigit = false;
    switch (c) {
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          appendShortHex(out, byte);
          escapeNextHexDigit = true;
        } else {
          needsQuotes = needsQuotes || c == ',' || c == ';' || c == '=';
          out += c;
        }
    }
  }
  if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
    return "\"" + out + "\"";
  }
  return out;
}

std::string formatIni(const std::vector<std::pair<std::string, std::string>>& written) {
  std::map<std::string, std::string> sections;  // the section's name, its lines
  for (const auto& [key, value] : written) {
    const auto slash = key.find('/');
    const bool top = slash == std::string::npos || slash == 0;
    const std::string section = top ? std::string(kTopSection) : key.substr(0, slash);
    const std::string name = top ? key : key.substr(slash + 1);
    std::string& lines = sections[section];
    lines += escapedKey(name);
    lines += '=';
    lines += value;
    lines += '\n';
  }
  std::string out;
  for (const auto& [section, lines] : sections) {
    if (!out.empty()) out += "\n";
    out += '[';
    out += section == kTopSection ? section : escapedKey(section);
    out += "]\n";
    out += lines;
  }
  return out;
}

}  // namespace platform
