#pragma once
// Numbers written in the sources, read whole and checked against the field
// they go into, so that no value is cut down or dropped without a word.
#include <optional>
#include <string>
#include <vector>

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

namespace contentc {

// Ids as runs, "17 to 24, 30, 41 to 300", so that a cut source is told in
// one line however much of it is gone.
std::string idRuns(std::vector<int> ids);

// The first `shown` names and how many more: "A, B, C and 12 more".
std::string someNames(const std::vector<std::string>& names, std::size_t shown = 6);

}  // namespace contentc
