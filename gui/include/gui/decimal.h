// GuiDecimal: an exact decimal number of any length, a sign and ASCII digits (least significant
// first) with a fixed count of them behind the point. Conversions go through text. Memory that
// cannot be had for digits is reported as runtime error 1 and the operation gives zero or null.
#pragma once
#include "os2.h"

#include "gui/string.h"

struct GuiDecimal {
  LONG lSign = 1;           // +1 or -1; zero is +1 after normalisation
  LONG lTotal = 0;          // digits held
  LONG lDec = 0;            // how many of them lie behind the point
  LONG lAlloc = 0;          // capacity of pDigits
  char* pDigits = nullptr;  // "0" to "9", least significant first; null while lAlloc is 0

  GuiDecimal() noexcept = default;
  explicit GuiDecimal(const char* text);  // the parse of the text
  GuiDecimal(const GuiDecimal& other);
  GuiDecimal(GuiDecimal&& other) noexcept;
  GuiDecimal& operator=(const GuiDecimal& other);
  GuiDecimal& operator=(GuiDecimal&& other) noexcept;
  ~GuiDecimal();
};

// A decimal holds at most this many digits; a value that would need more counts as out of memory.
inline constexpr LONG GUIDECIMAL_MAX_DIGITS = 1000000;

GuiDecimal GuiDecimalParse(const char* text);
void GuiDecimalAssignText(GuiDecimal& target, const char* text);
GuiDecimal GuiDecimalFromInt(LONG value);
GuiDecimal GuiDecimalFromDouble(double value);
GuiDecimal GuiDecimalCopy(const GuiDecimal& source);
void GuiDecimalAssign(GuiDecimal& target, const GuiDecimal& source);
void GuiDecimalDestroy(GuiDecimal& value);

// A new heap text ("-12.34", "0.005", "0") that the caller frees with std::free; null after
// runtime error 1.
char* GuiDecimalText(const GuiDecimal& value);
GuiString GuiDecimalString(const GuiDecimal& value);  // the same text as a GuiString

LONG GuiDecimalToLong(const GuiDecimal& value);  // integer part toward zero, saturated to 32 bits
SHORT GuiDecimalToInt(const GuiDecimal& value);  // the low half of GuiDecimalToLong
double GuiDecimalToDouble(const GuiDecimal& value);

GuiDecimal GuiDecimalAdd(const GuiDecimal& a, const GuiDecimal& b);
GuiDecimal GuiDecimalSub(const GuiDecimal& a, const GuiDecimal& b);

LONG GuiDecimalCompare(const GuiDecimal& a, const GuiDecimal& b);
LONG GuiDecimalEqual(const GuiDecimal& a, const GuiDecimal& b);
LONG GuiDecimalNotEqual(const GuiDecimal& a, const GuiDecimal& b);
LONG GuiDecimalLess(const GuiDecimal& a, const GuiDecimal& b);
LONG GuiDecimalGreater(const GuiDecimal& a, const GuiDecimal& b);
LONG GuiDecimalGreaterEqual(const GuiDecimal& a, const GuiDecimal& b);

// Rounds in place to n fraction digits, half away from zero; the result is not normalised.
void GuiDecimalRound(GuiDecimal& value, LONG n);

double GuiFix(double value);  // integer part toward zero
LONG GuiMod(LONG a,
            LONG b);  // remainder with the sign of a; b = 0 reports runtime error 2 and gives 0

inline bool operator==(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalEqual(a, b) != 0;
}
inline bool operator!=(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalNotEqual(a, b) != 0;
}
inline bool operator<(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalLess(a, b) != 0;
}
inline bool operator>(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalGreater(a, b) != 0;
}
inline bool operator<=(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalGreater(a, b) == 0;
}
inline bool operator>=(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalGreaterEqual(a, b) != 0;
}
inline GuiDecimal operator+(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalAdd(a, b);
}
inline GuiDecimal operator-(const GuiDecimal& a, const GuiDecimal& b) {
  return GuiDecimalSub(a, b);
}
