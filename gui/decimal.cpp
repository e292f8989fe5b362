// Exact decimal numbers: parsing, text, arithmetic, comparison and rounding on ASCII digits.
#include "gui/decimal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/runtime_error.h"

namespace {

// Calculates with decimal numbers held as ASCII digits, the lowest digit first. Of the lTotal
// digits in use, the first lDec stand after the point, lSign is 1 or -1, and lAlloc is the size of
// the heap buffer: 12.5 is stored as '5', '2', '1' with lTotal 3 and lDec 1. Parsing and Combine
// reserve room, fill in digits and normalise; comparison reads digits by their place, so the two
// numbers need not be aligned. Conversions to LONG and double go through the text form.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void ReportOutOfMemory() { GuiRuntimeError(GUIERR_OUT_OF_MEMORY, 0, nullptr); }

// Makes room for a digit at position: the capacity grows by the larger of 10 and the shortfall,
// new room holding "0". Reports runtime error 1 and answers false when the room cannot be had.
bool Reserve(GuiDecimal& d, int64_t position) {
  if (position < d.lAlloc) return true;
  // With room for 5, position 5 gives max(10, 1) = 10 more, so 15; position 30 gives 26 more, so
  // 31, just enough for index 30.
  int64_t capacity = d.lAlloc + std::max<int64_t>(10, position - d.lAlloc + 1);
  // A size above the digit limit takes the same path as a failed malloc. The number keeps its old
  // buffer and digits in both cases.
  char* digits =
      capacity <= GUIDECIMAL_MAX_DIGITS ? static_cast<char*>(std::malloc(capacity)) : nullptr;
  if (digits == nullptr) {
    ReportOutOfMemory();
    return false;
  }
  std::memset(digits, '0', capacity);
  if (d.lAlloc != 0) std::memcpy(digits, d.pDigits, d.lAlloc);
  std::free(d.pDigits);
  d.pDigits = digits;
  d.lAlloc = static_cast<LONG>(capacity);
  return true;
}

void MakeZero(GuiDecimal& d) {
  // Zero has no digits and a positive sign. The buffer and lAlloc stay, so the room can be used
  // again and is still freed later.
  d.lSign = 1;
  d.lTotal = 0;
  d.lDec = 0;
}

// Removes zeros at the bottom of the fraction and at the top of the integer part.
void Normalise(GuiDecimal& d) {
  // 2.500 is stored as "0052" with lDec 3: two zeros go and "52" with lDec 1 remains. The loop
  // stops at lDec, so the zeros of 100 stay.
  LONG low = 0;
  while (low < d.lDec && d.pDigits[low] == '0') ++low;
  if (low != 0) {
    std::memmove(d.pDigits, d.pDigits + low, d.lTotal - low);
    d.lTotal -= low;
    d.lDec -= low;
  }
  while (d.lTotal > d.lDec && d.pDigits[d.lTotal - 1] == '0') --d.lTotal;
  // The loop above does not go below lDec, so 0.05 keeps the zero after its point. When no digit
  // is left, the sign is reset too, and "-0" becomes plain zero.
  if (d.lTotal == 0) MakeZero(d);
}

// Scales by 10 to the power exponent; zeros go on top or at the bottom as needed.
void Scale(GuiDecimal& d, int64_t exponent) {
  if (exponent < 0) {
    // 5E-3 has one digit and needs three decimals: two zeros go on top, giving '5', '0', '0',
    // which reads as 0.005.
    int64_t dec = d.lDec - exponent;
    if (dec > d.lTotal) {
      if (!Reserve(d, dec - 1)) return;
      std::memset(d.pDigits + d.lTotal, '0', dec - d.lTotal);
      d.lTotal = static_cast<LONG>(dec);
    }
    d.lDec = static_cast<LONG>(dec);
    return;
  }
  // A positive exponent first uses up decimals, then adds zeros at the bottom. 1.25E3 has two
  // decimals, so lowered is 2, added is 1, and the result is 1250.
  int64_t lowered = std::min<int64_t>(exponent, d.lDec);
  int64_t added = exponent - lowered;
  if (added != 0) {
    if (!Reserve(d, d.lTotal + added - 1)) return;
    std::memmove(d.pDigits + added, d.pDigits, d.lTotal);
    std::memset(d.pDigits, '0', added);
    d.lTotal += static_cast<LONG>(added);
  }
  d.lDec -= static_cast<LONG>(lowered);
}

// The exponent after "E": an optional sign and digits, saturated far beyond any digit limit.
int64_t ReadExponent(const char* p) {
  // Without digits after the "E" the exponent is 0, so "5E" reads as 5.
  int64_t sign = 1;
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
  int64_t value = 0;
  for (; IsDigit(*p); ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t{1} << 40);
  return sign * value;
}

void CopyFrom(GuiDecimal& target, const GuiDecimal& source) {
  // Clearing the target first means that a failed allocation leaves it zero. It would also wipe
  // the source if both were the same object, so operator= tests for that.
  MakeZero(target);
  if (source.lAlloc == 0) return;
  char* digits = static_cast<char*>(std::malloc(source.lAlloc));
  if (digits == nullptr) {
    ReportOutOfMemory();
    return;
  }
  std::memcpy(digits, source.pDigits, source.lAlloc);
  std::free(target.pDigits);
  target.pDigits = digits;
  target.lAlloc = source.lAlloc;
  target.lSign = source.lSign;
  target.lTotal = source.lTotal;
  target.lDec = source.lDec;
}

// Digit at a place (power of ten), 0 outside the digits held.
int DigitAt(const GuiDecimal& d, int64_t place) {
  // Place 0 is the units and -1 the tenths: in 12.5, place -1 is index 0, the '5'.
  int64_t index = place + d.lDec;
  return index >= 0 && index < d.lTotal ? d.pDigits[index] - '0' : 0;
}

// Places of the highest and lowest digit that is not zero; false for a zero magnitude.
bool SignificantPlaces(const GuiDecimal& d, int64_t& high, int64_t& low) {
  int64_t top = d.lTotal - 1;
  while (top >= 0 && d.pDigits[top] == '0') --top;
  if (top < 0) return false;
  // The search upwards needs no limit, since the digit at top is known not to be zero.
  int64_t bottom = 0;
  while (d.pDigits[bottom] == '0') ++bottom;
  high = top - d.lDec;
  low = bottom - d.lDec;
  return true;
}

// Compares the magnitudes; zeros at either end (a rounded value keeps them) do not count.
int CompareMagnitudes(const GuiDecimal& a, const GuiDecimal& b) {
  int64_t highA = 0, lowA = 0, highB = 0, lowB = 0;
  bool nonZeroA = SignificantPlaces(a, highA, lowA);
  bool nonZeroB = SignificantPlaces(b, highB, lowB);
  // A zero magnitude has no highest place to compare: two zeros are equal, and otherwise the one
  // that is not zero is larger.
  if (!nonZeroA || !nonZeroB) return (nonZeroA ? 1 : 0) - (nonZeroB ? 1 : 0);
  if (highA != highB) return highA > highB ? 1 : -1;
  for (int64_t place = highA; place >= std::min(lowA, lowB); --place) {
    // The answer is the difference of the first unequal digits, so callers may use its sign but
    // not its size. 1.5 against 1.45 differs at the tenths: 5 - 4 = 1.
    int difference = DigitAt(a, place) - DigitAt(b, place);
    if (difference != 0) return difference;
  }
  return 0;
}

LONG EffectiveSign(const GuiDecimal& d) {
  int64_t high = 0, low = 0;
  // A rounded value may hold only zeros and still have lSign -1; it counts as positive here so
  // that it equals 0.
  return SignificantPlaces(d, high, low) ? d.lSign : 1;
}

// a + sign × b over the places both numbers span, normalised.
GuiDecimal Combine(const GuiDecimal& a, const GuiDecimal& b, LONG signOfB) {
  GuiDecimal result;
  int64_t dec = std::max(a.lDec, b.lDec);
  int64_t integer = std::max(a.lTotal - a.lDec, b.lTotal - b.lDec);
  int64_t total = dec + integer;
  // Asking for index total makes room for total + 1 digits, the last one for a carry out of the
  // top.
  if (!Reserve(result, total)) return GuiDecimal();
  LONG signA = a.lSign;
  LONG signB = b.lSign * signOfB;
  const GuiDecimal* larger = &a;
  const GuiDecimal* smaller = &b;
  LONG sign = signA;
  int step = 1;
  // With unlike signs the smaller magnitude is taken from the larger, so no borrow is left at the
  // end. For 3 - 5 the operands are swapped, 5 - 3 = 2, and the sign of the second operand makes
  // it -2.
  if (signA != signB) {
    int order = CompareMagnitudes(a, b);
    if (order == 0) return result;
    if (order < 0) {
      std::swap(larger, smaller);
      sign = signB;
    }
    step = -1;
  }
  int carry = 0;
  for (int64_t i = 0; i < total; ++i) {
    // 12.5 + 7.75 with dec 2: 0 + 5 = 5; 5 + 7 = 12, write 2 and carry 1; 2 + 7 + 1 = 10, write 0
    // and carry 1; 1 + 0 + 1 = 2. The digits read 20.25.
    int digit = DigitAt(*larger, i - dec) + step * DigitAt(*smaller, i - dec) + carry;
    // In a subtraction the carry is a borrow: a digit of -3 is stored as 7 with carry -1.
    carry = digit >= 10 ? 1 : digit < 0 ? -1 : 0;
    result.pDigits[i] = static_cast<char>('0' + digit - 10 * carry);
  }
  result.pDigits[total] = static_cast<char>('0' + std::max(carry, 0));
  result.lSign = sign;
  result.lTotal = static_cast<LONG>(total + 1);
  result.lDec = static_cast<LONG>(dec);
  // Removes the carry digit when it is 0, and the zeros that a result such as 1.5 + 0.5 leaves
  // after the point.
  Normalise(result);
  return result;
}

}  // namespace

GuiDecimal::GuiDecimal(const char* text) : GuiDecimal(GuiDecimalParse(text)) {}

GuiDecimal::GuiDecimal(const GuiDecimal& other) { CopyFrom(*this, other); }

GuiDecimal::GuiDecimal(GuiDecimal&& other) noexcept
    : lSign(other.lSign),
      lTotal(other.lTotal),
      lDec(other.lDec),
      lAlloc(other.lAlloc),
      pDigits(other.pDigits) {
  // The source becomes a zero without a buffer, so its destructor does not free the digits that
  // moved here.
  other.lSign = 1;
  other.lTotal = other.lDec = other.lAlloc = 0;
  other.pDigits = nullptr;
}

GuiDecimal& GuiDecimal::operator=(const GuiDecimal& other) {
  if (this != &other) CopyFrom(*this, other);
  return *this;
}

GuiDecimal& GuiDecimal::operator=(GuiDecimal&& other) noexcept {
  if (this != &other) {
    std::free(pDigits);
    lSign = other.lSign;
    lTotal = other.lTotal;
    lDec = other.lDec;
    lAlloc = other.lAlloc;
    pDigits = other.pDigits;
    other.lSign = 1;
    other.lTotal = other.lDec = other.lAlloc = 0;
    other.pDigits = nullptr;
  }
  return *this;
}

GuiDecimal::~GuiDecimal() { std::free(pDigits); }

// Reads as far as the text makes sense and reports no error for the rest: "12abc" gives 12,
// "1.2.3" gives 1.2, and null or "abc" gives 0.
GuiDecimal GuiDecimalParse(const char* text) {
  GuiDecimal d;
  if (text == nullptr) return d;
  const char* p = text;
  while (*p == ' ') ++p;
  LONG sign = 1;
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;

  // First count the digits kept (a "0" before any other digit and before the point is
  // skipped), then store them from the most significant down in a buffer of that size.
  const char* digitsStart = p;
  int64_t count = 0;
  int64_t fraction = 0;
  bool point = false;
  for (;; ++p) {
    if (IsDigit(*p)) {
      if (*p == '0' && count == 0 && !point) continue;
      ++count;
      fraction += point ? 1 : 0;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (count != 0) {
    if (!Reserve(d, count - 1)) return GuiDecimal();
    // The second pass must keep exactly the digits that the first one counted, so that index ends
    // at 0. Changing the rule for leading zeros in one loop means changing it in the other.
    int64_t index = count;
    bool seenPoint = false;
    bool seenDigit = false;
    for (const char* q = digitsStart; q != p; ++q) {
      if (*q == '.') {
        seenPoint = true;
      } else if (*q != '0' || seenDigit || seenPoint) {
        seenDigit = true;
        d.pDigits[--index] = *q;
      }
    }
    d.lSign = sign;
    d.lTotal = static_cast<LONG>(count);
    d.lDec = static_cast<LONG>(fraction);
    if (*p == 'e' || *p == 'E') Scale(d, ReadExponent(p + 1));
  }
  Normalise(d);
  return d;
}

void GuiDecimalAssignText(GuiDecimal& target, const char* text) { target = GuiDecimalParse(text); }

GuiDecimal GuiDecimalFromInt(LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  return GuiDecimalParse(text);
}

GuiDecimal GuiDecimalFromDouble(double value) {
  char text[32];
  // "%g" writes six significant digits: 1234567 becomes "1.23457e+06", which parses to 1234570.
  std::snprintf(text, sizeof text, "%g", value);
  return GuiDecimalParse(text);
}

GuiDecimal GuiDecimalCopy(const GuiDecimal& source) { return GuiDecimal(source); }

void GuiDecimalAssign(GuiDecimal& target, const GuiDecimal& source) { target = source; }

void GuiDecimalDestroy(GuiDecimal& value) { value = GuiDecimal(); }

char* GuiDecimalText(const GuiDecimal& value) {
  // The four extra characters are for the minus sign, the "0" before a bare fraction, the point
  // and the final zero.
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(value.lTotal) + 4));
  if (text == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  char* out = text;
  if (value.lSign == -1 && value.lTotal > 0) *out++ = '-';
  // Equal counts mean that there is no integer digit: 0.5 would otherwise print as ".5" and zero
  // as an empty text.
  if (value.lTotal == value.lDec) *out++ = '0';
  for (LONG i = value.lTotal - 1; i >= value.lDec; --i) *out++ = value.pDigits[i];
  if (value.lDec > 0) {
    *out++ = '.';
    for (LONG i = value.lDec - 1; i >= 0; --i) *out++ = value.pDigits[i];
  }
  *out = '\0';
  return text;
}

GuiString GuiDecimalString(const GuiDecimal& value) {
  GuiHeapText text(GuiDecimalText(value));
  return GuiString(text.get());
}

LONG GuiDecimalToLong(const GuiDecimal& value) {
  GuiHeapText text(GuiDecimalText(value));
  if (!text) return 0;
  // Reading stops at the point, so the fraction is dropped towards zero: -2.9 gives -2. Numbers
  // beyond the range end up at the nearest LONG limit.
  long long number = std::strtoll(text.get(), nullptr, 10);
  return static_cast<LONG>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

SHORT GuiDecimalToInt(const GuiDecimal& value) {
  // Unlike the LONG above, this is cut to 16 bits and not limited: 70000 gives 4464.
  return static_cast<SHORT>(GuiDecimalToLong(value));
}

double GuiDecimalToDouble(const GuiDecimal& value) {
  GuiHeapText text(GuiDecimalText(value));
  return text ? std::strtod(text.get(), nullptr) : 0.0;
}

GuiDecimal GuiDecimalAdd(const GuiDecimal& a, const GuiDecimal& b) { return Combine(a, b, 1); }

GuiDecimal GuiDecimalSub(const GuiDecimal& a, const GuiDecimal& b) { return Combine(a, b, -1); }

LONG GuiDecimalCompare(const GuiDecimal& a, const GuiDecimal& b) {
  LONG signA = EffectiveSign(a);
  LONG signB = EffectiveSign(b);
  if (signA != signB) return signA > signB ? 1 : -1;
  // The sign turns the order round for negative numbers: -3 against -5 gives -1 * (3 - 5) = 2, so
  // -3 is greater.
  return signA * CompareMagnitudes(a, b);
}

LONG GuiDecimalEqual(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalCompare(a, b) == 0;
}
LONG GuiDecimalNotEqual(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalCompare(a, b) != 0;
}
LONG GuiDecimalLess(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalCompare(a, b) < 0;
}
LONG GuiDecimalGreater(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalCompare(a, b) > 0;
}
LONG GuiDecimalGreaterEqual(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalCompare(a, b) >= 0;
}

void GuiDecimalRound(GuiDecimal& value, LONG n) {
  // Rounding does not add decimals: a value with n or fewer of them stays as it is, and so does
  // any value for a negative n.
  if (n < 0 || n >= value.lDec) return;
  LONG cut = value.lDec - n;
  // The highest digit cut off decides alone, so halves go away from zero. 2.345 to two places is
  // stored as "5432"; the '5' goes and 2.34 becomes 2.35.
  bool roundUp = value.pDigits[cut - 1] >= '5';
  std::memmove(value.pDigits, value.pDigits + cut, value.lTotal - cut);
  value.lTotal -= cut;
  value.lDec = n;
  if (!roundUp) return;
  // The 1 is carried through nines from the lowest digit kept: 9.99 to one place leaves "99",
  // which turns to "00" and gets a new '1' on top, giving 10.0. The zeros stay, as the result is
  // not normalised.
  LONG i = 0;
  while (i < value.lTotal && value.pDigits[i] == '9') value.pDigits[i++] = '0';
  if (i < value.lTotal) {
    ++value.pDigits[i];
  } else if (Reserve(value, value.lTotal)) {
    value.pDigits[value.lTotal++] = '1';
  }
}

double GuiFix(double value) { return std::trunc(value); }

LONG GuiMod(LONG a, LONG b) {
  // The answer for a zero divisor is whatever GuiRuntimeError returns.
  if (b == 0) return GuiRuntimeError(GUIERR_DIVIDE_BY_ZERO, 0, nullptr);
  if (b == -1) return 0;  // also for the smallest a, whose quotient does not fit
  // The remainder takes the sign of a: -7 and 3 give -1.
  return a % b;
}
