// The text-to-date parser: reads a free-form date or time text as a user types it. The text is
// cut into tokens, every number gets the roles it could play (day, month, year, hour, minute,
// second, packed ddmmyy or hhmmss), the roles are narrowed by what stands around each number,
// and the readings are tried in a fixed order until one gives a date that reads back unchanged.
// Parts the text leaves out are taken from the present moment.
#pragma once
#include "os2.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/date_value.h"

// Results of GuiTextToDate.
inline constexpr LONG A2D_OK = 0;
inline constexpr LONG A2D_NO_MEMORY = 2049;
inline constexpr LONG A2D_IGNORED_NUMBER =
    2071;  // found only by a reading in which a number plays no part
inline constexpr LONG A2D_NOT_A_DATE = 2072;  // no reading of the numbers gives a real date

// Token kinds and keyword codes.
enum A2dKind : LONG {
  A2D_UNUSABLE = -1,
  A2D_AM = 21,
  A2D_PM = 22,
  A2D_BC = 31,
  A2D_AD = 32,
  A2D_SUFFIX = 41,
  A2D_DATE_SEPARATOR = 51,
  A2D_TIME_SEPARATOR = 52,
  A2D_NOON = 61,
  A2D_MIDNIGHT = 62,
  A2D_NOW = 71,
  A2D_TODAY = 72,
  A2D_NUMBER = 81,
  A2D_WORD = 82,
  A2D_WHITE_SPACE = 83,
};  // 1 to 12: month names

// Role bits of a token's mask.
inline constexpr LONG A2D_ROLE_DAY = 0x80;
inline constexpr LONG A2D_ROLE_MONTH = 0x40;
inline constexpr LONG A2D_ROLE_YEAR = 0x20;
inline constexpr LONG A2D_ROLE_HOUR = 0x10;
inline constexpr LONG A2D_ROLE_MINUTE = 0x08;
inline constexpr LONG A2D_ROLE_SECOND = 0x04;
inline constexpr LONG A2D_ROLE_PACKED_DATE = 0x02;
inline constexpr LONG A2D_ROLE_PACKED_TIME = 0x01;

// At most this many token roles are filled per pass over the readings, so that a text with
// many numbers cannot keep the parser busy for long.
inline constexpr LONG A2D_READING_WORK_LIMIT = 1L << 20;

struct A2dToken {
  LONG kind = A2D_UNUSABLE;
  LONG value = 0;
  LONG mask = 0;
  LONG role = 0;  // one bit of the mask, or 0
};

struct A2dKeyword {
  const char* text;
  LONG code;
};

// Date parts in the order year, month, day, hour, minute, second.
enum A2dPart { A2D_YEAR, A2D_MONTH, A2D_DAY, A2D_HOUR, A2D_MINUTE, A2D_SECOND, A2D_PART_COUNT };

struct A2dContext {
  LONG reading[A2D_PART_COUNT] = {};
  LONG present[A2D_PART_COUNT] = {};
  bool isSet[A2D_PART_COUNT] = {};
  LONG era = 0;                              // 0, A2D_BC or A2D_AD
  LONG halfDay = 0;                          // 0, A2D_AM or A2D_PM
  std::array<A2dKeyword, 27> keywords = {};  // in the order of lookup; the first prefix match wins
  std::vector<std::string> tokenTexts;
  std::vector<A2dToken> tokens;
  std::string dateSeparator;
  LONG dateSeparatorCount = 0;
  std::string timeSeparator;
  LONG timeSeparatorCount = 0;
  LONG timeSeparatorsSeen = 0;
  GuiDateValue presentMoment = 0.0;
  LONG moment = 0;  // 0, A2D_NOW or A2D_TODAY
  bool readingStarted = false;
};

// Whether another reading exists and whether it fills every role at most once.
enum class A2dReading { None, Conflicting, Clean };

// Reads the text (null counts as "") as a date, with the present moment from GuiNow.
// The value is set to 0.0 first and holds the last date built; the error buffer, when given
// with a size of at least 1, is set to "". The format text is not used.
LONG GuiTextToDate(const char* text, GuiDateValue* value, const char* format, char* errorText,
                   LONG errorSize);

// The same with the present moment given.
LONG GuiTextToDateAt(GuiDateValue now, const char* text, GuiDateValue* value, const char* format,
                     char* errorText, LONG errorSize);

LONG A2dBuildContext(std::unique_ptr<A2dContext>& context, GuiDateValue now);
LONG A2dChop(A2dContext& context, const char* text);
LONG A2dClassify(A2dContext& context);
void A2dRestartReadings(A2dContext& context);
A2dReading A2dNextReading(A2dContext& context);
void A2dMakeDate(A2dContext& context, GuiDateValue* value, bool* readsBack);
bool A2dIsBlank(const char* text);
