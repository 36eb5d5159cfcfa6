/*
 * Turns words of the sources into checked whole numbers and shortens lists for messages. The plain
 * reader takes a word whole or refuses it; the ranged reader calls it and puts the reason for a
 * refusal into words.
 */
#include "contentc/Numbers.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace contentc {

namespace {

bool isDigit(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0' < base;
  if (base != 16) return false;
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<long long> readWhole(const std::string& word, NumberForm form) {
  std::size_t at = 0;
  const bool negative = form != NumberForm::Hex && !word.empty() && word[0] == '-';
  if (negative) at = 1;
  int base = form == NumberForm::Hex ? 16 : 10;
  // Needs a digit after the x: "0x" alone stays decimal and is then refused at its 'x'.
  const bool prefix = word.size() > at + 2 && word[at] == '0' && (word[at + 1] == 'x' || word[at + 1] == 'X');
  if (prefix && form == NumberForm::Prefixed) {
    base = 16;
    at += 2;
  }
  if (at >= word.size()) return std::nullopt;
  // strtoll by itself would skip leading blanks and take a '+' or a second sign, so every
  // character is checked first.
  for (std::size_t i = at; i < word.size(); ++i) {
    if (!isDigit(word[i], base)) return std::nullopt;
  }
  // strtoll tells overflow through errno and leaves an old value standing, hence the reset.
  errno = 0;
  char* end = nullptr;
  // The sign is read with the digits, so that the lowest value still fits.
  std::string digits = (negative ? "-" : "") + word.substr(at);
  long long v = std::strtoll(digits.c_str(), &end, base);
  if (errno == ERANGE || *end != '\0') return std::nullopt;
  return v;
}

std::optional<long long> readWhole(const std::string& word, long long lo, long long hi, const std::string& what,
                                   std::string& error, NumberForm form) {
  std::optional<long long> v = readWhole(word, form);
  if (!v) {
    error = what + " \"" + word + "\" is not a whole number";
    return std::nullopt;
  }
  if (*v < lo || *v > hi) {
    error = what + " \"" + word + "\" is not between " + std::to_string(lo) + " and " + std::to_string(hi);
    return std::nullopt;
  }
  return v;
}

}  // namespace contentc

namespace contentc {

std::string idRuns(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::string out;
  for (std::size_t i = 0; i < ids.size();) {
    // i to j is one run of consecutive ids. 17, 18, 30, 41, 42, 43 gives "17, 18, 30, 41 to 43"; a
    // run of two is written as a pair.
    std::size_t j = i;
    while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(ids[i]);
    if (j > i) out += (j == i + 1 ? ", " : " to ") + std::to_string(ids[j]);
    i = j + 1;
  }
  return out;
}

std::string someNames(const std::vector<std::string>& names, std::size_t shown) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
  return out;
}

}  // namespace contentc
