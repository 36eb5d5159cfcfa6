/*
 * Converts ints to text and back. toString fills its buffer from the end, since division yields
 * the lowest digit first; parseInt goes from the left and reports no errors.
 */
#include "java/lang/Integer.h"

#include "java/lang/Character.h"

namespace java::lang {

Reference<String> Integer::toString(int value, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  // 32 binary digits, a sign and a terminator.
  unsigned short work[34];
  int pos = 33;
  work[pos] = 0;
  bool negative = value < 0;
  // Unsigned magnitude keeps -2147483648 exact.
  unsigned int v = negative ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  unsigned int r = static_cast<unsigned int>(radix);
  // The test comes last so that 0 still yields one digit.
  do {
    work[--pos] = Character::digits[v % r];
    v /= r;
  } while (v != 0);
  if (negative) work[--pos] = '-';
  // For -255 in radix 16, pos ends at 30, which leaves the 3 units "-ff".
  return Reference<String>(new String(work + pos, 33 - pos));
}

Reference<String> Integer::toString(int value) { return toString(value, 10); }

int Integer::parseInt(Reference<String> text, int radix) {
  int n = text->count;
  if (n == 0) return 0;
  int i = 0;
  bool negative = false;
  if (text->data[0] == '-') {
    negative = true;
    i = 1;
  }
  int result = 0;
  for (; i < n; ++i) {
    unsigned short c = Character::toLowerCase(text->data[i]);
    // What is no digit of the radix counts as 0 but keeps its place: "1x2" in radix 10 gives 102.
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 10;
    }
    if (digit >= radix) digit = 0;
    result = result * radix + digit;  // wraps (-fwrapv)
  }
  // "-2147483648" has already wrapped to that value in the loop, and negating it wraps to the same
  // value.
  return negative ? -result : result;
}

int Integer::parseInt(Reference<String> text) { return parseInt(text, 10); }

}  // namespace java::lang
