/*
 * Reads whole-number settings such as counts and seeds from text or the environment, refusing
 * anything beyond plain digits.
 */
#include "tests/fuzz/fuzz_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace velmirun::fuzz {

std::optional<std::uint64_t> parseWholeNumber(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // strtoull would accept a sign or leading blanks; a count or seed has neither.
  if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits.front()))) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
  // ERANGE catches overflow and the end check refuses trailing text; "0x" alone fails here because
  // it is parsed as decimal and stops at x.
  if (errno != 0 || end != digits.c_str() + digits.size()) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

std::optional<std::uint64_t> wholeNumberFromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  // Set but empty gives nothing, not the fallback.
  if (value == nullptr) return fallback;
  return parseWholeNumber(value);
}

}  // namespace velmirun::fuzz
