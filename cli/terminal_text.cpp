#include "cli/terminal_text.h"

#include <cstddef>

namespace trestlar {

namespace {

std::string hexByte(unsigned char b) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("\\x") + digits[b >> 4] + digits[b & 15];
}

bool continuation(const std::string& text, std::size_t i) {
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of a character of two bytes or more at i; 0
// when there is none (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t sequenceLength(const std::string& text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
  std::size_t n = 0;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
  if (n == 0) return 0;
  if ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next >= 0xA0) || (lead == 0xF0 && next < 0x90) ||
      (lead == 0xF4 && next >= 0x90))
    return 0;
  for (std::size_t k = 1; k < n; ++k)
    if (!continuation(text, i + k)) return 0;
  return n;
}

}  // namespace

std::string terminalText(const std::string& text, bool quote) {
  std::string out = quote ? "\"" : "";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (quote && (c == '"' || c == '\\')) {
      out += '\\';
      out += char(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      out += hexByte(c);
      ++i;
    } else if (c < 0x80) {
      out += char(c);
      ++i;
    } else if (std::size_t n = sequenceLength(text, i)) {
      // U+0080 to U+009F are the C1 controls (a CSI among them).
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xC2 && second < 0xA0) out += hexByte(c) + hexByte(second);
      else out.append(text, i, n);
      i += n;
    } else {
      out += hexByte(c);
      ++i;
    }
  }
  return quote ? out + "\"" : out;
}

}  // namespace trestlar
