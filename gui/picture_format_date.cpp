// The date codes and the date layout of picture formats.
#include <cctype>
#include <cstdio>
#include <new>

#include "gui/date_format.h"
#include "gui/picture_format.h"

namespace {

// Takes over a heap text of the date formats; a null one means the heap is exhausted.
std::string Take(char* text) {
  // The owner is set up before the copy, so the block is released even if building the string
  // throws. The exception for a null text ends as GUIFMT_NOMEMORY in FormatValue.
  GuiHeapText owned(text);
  if (!owned) throw std::bad_alloc();
  return owned.get();
}

// The format must hold exactly one long long conversion; narrower arguments are widened by the
// parameter. The 32 bytes hold any plain long long with its sign.
std::string Number(const char* format, long long number) {
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// The year must come without its sign, since the era word expresses it: 44 gives "0044", a blank
// and the era.
std::string YearWithEra(long long unsignedYear, const std::string& era) {
  return Number("%04lld", unsignedYear) + " " + era;
}

// Without whole only the first character stays, and an empty word stays empty. The casts to
// unsigned char are needed because the case functions are undefined for negative characters.
std::string AmPm(GuiDateValue value, bool upper, bool whole) {
  std::string word = Take(GuiAmPm(value));
  if (!whole) word.resize(word.empty() ? 0 : 1);
  for (char& c : word)
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// Cuts after three bytes, not three letters, so a name in a multibyte encoding may be split.
std::string FirstThree(std::string text) {
  if (text.size() > 3) text.resize(3);
  return text;
}

}  // namespace

// Codes that need no year are answered by the first switch, the rest by the second after the year
// is read. A code in neither gives an empty text, so the layouts write nothing for it.
std::string GuiDateCodeText(LONG code, GuiDateValue value) {
  switch (code) {
    case GUIPIC_TIMESEP:
      return Take(GuiTimeSeparatorText());
    case GUIPIC_DATESEP:
      return Take(GuiDateSeparatorText());
    case GUIPIC_DAY:
      return Number("%lld", GuiDay(value));
    case GUIPIC_DAY2:
      return Number("%02lld", GuiDay(value));
    case GUIPIC_DAYNAME3:
      return FirstThree(Take(GuiDayName(GuiWeekday(value))));
    case GUIPIC_DAYNAME:
      return Take(GuiDayName(GuiWeekday(value)));
    case GUIPIC_ORDINAL:
      return Take(GuiOrdinalSuffix(GuiDay(value)));
    case GUIPIC_WEEKDAY:
      // One more than the number that picks the day name above.
      return Number("%lld", GuiWeekday(value) + 1LL);
    case GUIPIC_WEEK:
      return Number("%lld", GuiWeekOfYear(value, 0));
    case GUIPIC_MONTH:
      return Number("%lld", GuiMonth(value));
    case GUIPIC_MONTH2:
      return Number("%02lld", GuiMonth(value));
    case GUIPIC_MONTHNAME3:
      return FirstThree(Take(GuiMonthName(GuiMonth(value))));
    case GUIPIC_MONTHNAME:
      return Take(GuiMonthName(GuiMonth(value)));
    case GUIPIC_QUARTER:
      // The divisor is 4: months 1 to 4 give 1, 5 to 8 give 2, 9 to 12 give 3.
      return Number("%lld", (GuiMonth(value) - 1LL) / 4 + 1);
    case GUIPIC_DAYOFYEAR:
      return Number("%lld", GuiDayOfYear(value));
    default:
      break;
  }
  long long year = GuiYear(value);
  long long unsignedYear = year < 0 ? -year : year;
  switch (code) {
    case GUIPIC_YEAR2:
      return Number("%02lld", unsignedYear % 100);
    case GUIPIC_YEAR4:
      // A year above zero prints bare, while zero and negative years print their absolute value
      // with an era name.
      return year > 0 ? Number("%04lld", year) : YearWithEra(unsignedYear, Take(GuiEraName(1)));
    case GUIPIC_YEAR6:
      return YearWithEra(unsignedYear, Take(GuiEra(value)));
    case GUIPIC_ERA:
      return Take(GuiEra(value));
    case GUIPIC_HOUR:
      return Number("%lld", GuiHour(value));
    case GUIPIC_HOUR2:
      return Number("%02lld", GuiHour(value));
    case GUIPIC_HOUR12:
      // Maps 0 to 12: (0 + 11) % 12 + 1 is 12. Hour 12 also stays 12, and 13 gives 24 % 12 + 1 =
      // 1.
      return Number("%lld", (GuiHour(value) + 11LL) % 12 + 1);
    case GUIPIC_HOUR12_2:
      return Number("%02lld", (GuiHour(value) + 11LL) % 12 + 1);
    case GUIPIC_MINUTE:
      return Number("%lld", GuiMinute(value));
    case GUIPIC_MINUTE2:
      return Number("%02lld", GuiMinute(value));
    case GUIPIC_SECOND:
      return Number("%lld", GuiSecond(value));
    case GUIPIC_SECOND2:
      return Number("%02lld", GuiSecond(value));
    case GUIPIC_AMPM_LOWER1:
      return AmPm(value, false, false);
    case GUIPIC_AMPM_LOWER:
      return AmPm(value, false, true);
    case GUIPIC_AMPM_UPPER1:
      return AmPm(value, true, false);
    case GUIPIC_AMPM_UPPER:
      return AmPm(value, true, true);
    case GUIPIC_LONGDATE:
      return Take(GuiLongDate(value));
    case GUIPIC_MEDIUMDATE:
      return Take(GuiMediumDate(value));
    case GUIPIC_SHORTDATE:
      return Take(GuiDate(value));
    case GUIPIC_LONGTIME:
      return Take(GuiLongTime(value));
    case GUIPIC_MEDIUMTIME:
      return Take(GuiMediumTime(value));
    case GUIPIC_SHORTTIME:
      return Take(GuiTime(value));
    default:
      return {};
  }
}

// Builds the text from the last token to the first by prepending. GuiAnalyseSection asks for this
// layout only if each token is a date code, so the skip below drops nothing from such a section.
// Without a section the medium date is used.
bool GuiLayoutDate(GuiPictureBuffer& buffer, const GuiSectionAnalysis& analysis,
                   GuiDateValue value) {
  if (analysis.section == nullptr) return buffer.append(Take(GuiMediumDate(value)));
  const auto& tokens = analysis.section->tokens;
  for (size_t i = tokens.size(); i-- > 0;) {
    if (!GuiPictureIsDateCode(tokens[i].code)) continue;
    std::string text = GuiDateCodeText(tokens[i].code, value);
    // A piece too long for the room left is omitted and the walk goes on; only a buffer without
    // room for another token makes the layout fail.
    if (text.size() <= buffer.room()) buffer.prepend(text);
    if (!buffer.roomForToken()) return false;
  }
  return true;
}
