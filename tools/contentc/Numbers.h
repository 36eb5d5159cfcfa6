#pragma once
// Numbers written in the sources, read whole and checked against the field
// they go into, so that no value is cut down or dropped without a word.
#include <optional>
#include <string>

namespace contentc {

enum class NumberForm {
  Decimal,   // [-]digits
  Prefixed,  // decimal, or hexadecimal after 0x; a leading 0 is not octal
  Hex,       // hexadecimal digits only, no prefix
};

// The value of the whole word, or nullopt when it is no number of that form
// (empty, a sign alone, anything after the digits, too large to hold).
std::optional<long long> readWhole(const std::string& word, NumberForm form = NumberForm::Decimal);

// The word's value when it is a number within lo..hi; otherwise nullopt and
// `error` reads "WHAT \"WORD\" is not a whole number" or "... is not
// between LO and HI".
std::optional<long long> readWhole(const std::string& word, long long lo, long long hi, const std::string& what,
                                   std::string& error, NumberForm form = NumberForm::Decimal);

}  // namespace contentc
