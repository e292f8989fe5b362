// Picture formats: a short format text that lays out a number, a date or a text for display.
// A picture holds up to four sections separated by ";" (positive, negative, zero and absent
// values; value and absent for dates and texts) made of placeholders, signs, points, exponent
// and date codes and literal text. Every call parses its picture afresh; the engine keeps no
// state between calls. Heap texts handed out belong to the caller, who frees them with std::free.
#pragma once
#include "os2.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/date_value.h"
#include "gui/decimal.h"
#include "gui/string.h"

// Result codes. The tokenizer's own codes (unknown word, open quote) never reach a caller.
inline constexpr LONG GUIFMT_OK = 0;
inline constexpr LONG GUIFMT_NOMEMORY = 2049;
inline constexpr LONG GUIFMT_UNKNOWNWORD = 2050;
inline constexpr LONG GUIFMT_OPENQUOTE = 2056;
inline constexpr LONG GUIFMT_OPENDOUBLEQUOTE = 2057;
// A negative maximum length or no place for the result.
inline constexpr LONG GUIFMT_BADARGUMENT = 2058;

// Value kinds of GuiFormat.
inline constexpr LONG GUIFMT_KIND_DATE = 2;     // a day serial or a number; sections value, absent
inline constexpr LONG GUIFMT_KIND_WHOLE = 3;    // 3 and 4: whole numbers, four sections
inline constexpr LONG GUIFMT_KIND_NUMBER = 7;   // 5, 6 and 7: numbers, four sections
inline constexpr LONG GUIFMT_KIND_DECIMAL = 8;  // a GuiDecimal, four sections

// Layout limits: the work buffer, the room that must be free before each token, and the
// largest maximum length a caller may ask for.
inline constexpr size_t GUIFMT_BUFFER_SIZE = 592;
inline constexpr size_t GUIFMT_TOKEN_ROOM = 80;
inline constexpr LONG GUIFMT_MAX_LENGTH = 512;

enum GuiPictureCode : LONG {
  GUIPIC_LITERAL = 1,
  GUIPIC_ZERO,         // "0" to "9"
  GUIPIC_DIGIT,        // "#"
  GUIPIC_BLANK,        // "@"
  GUIPIC_CHAR,         // "&"
  GUIPIC_LEFTTORIGHT,  // "!"
  GUIPIC_POINT,        // "."
  GUIPIC_SILENTPOINT,  // "dp"
  GUIPIC_GROUP,        // ","
  GUIPIC_SIGN,         // "+"
  GUIPIC_MINUS,        // "-"
  GUIPIC_EXP_UPPER_MINUS,
  GUIPIC_EXP_UPPER_PLUS,
  GUIPIC_EXP_LOWER_MINUS,
  GUIPIC_EXP_LOWER_PLUS,
  // Date codes, from the time separator to the short time.
  GUIPIC_TIMESEP,  // ":"
  GUIPIC_DATESEP,  // "/"
  GUIPIC_DAY,
  GUIPIC_DAY2,
  GUIPIC_DAYNAME3,
  GUIPIC_DAYNAME,
  GUIPIC_ORDINAL,
  GUIPIC_WEEKDAY,
  GUIPIC_WEEK,
  GUIPIC_MONTH,
  GUIPIC_MONTH2,
  GUIPIC_MONTHNAME3,
  GUIPIC_MONTHNAME,
  GUIPIC_QUARTER,
  GUIPIC_DAYOFYEAR,
  GUIPIC_YEAR2,
  GUIPIC_YEAR4,
  GUIPIC_YEAR6,
  GUIPIC_ERA,
  GUIPIC_HOUR,
  GUIPIC_HOUR2,
  GUIPIC_HOUR12,
  GUIPIC_HOUR12_2,
  GUIPIC_MINUTE,
  GUIPIC_MINUTE2,
  GUIPIC_SECOND,
  GUIPIC_SECOND2,
  GUIPIC_AMPM_LOWER1,
  GUIPIC_AMPM_LOWER,
  GUIPIC_AMPM_UPPER1,
  GUIPIC_AMPM_UPPER,
  GUIPIC_LONGDATE,
  GUIPIC_MEDIUMDATE,
  GUIPIC_SHORTDATE,
  GUIPIC_LONGTIME,
  GUIPIC_MEDIUMTIME,
  GUIPIC_SHORTTIME,
  // End marks of a section.
  GUIPIC_SECTIONEND,
  GUIPIC_PICTUREEND,
};

inline bool GuiPictureIsPlaceholder(LONG code) {
  return code == GUIPIC_ZERO || code == GUIPIC_DIGIT || code == GUIPIC_BLANK;
}
inline bool GuiPictureIsExponent(LONG code) {
  return code >= GUIPIC_EXP_UPPER_MINUS && code <= GUIPIC_EXP_LOWER_PLUS;
}
inline bool GuiPictureIsNumberCode(LONG code) {
  return GuiPictureIsPlaceholder(code) || (code >= GUIPIC_POINT && code <= GUIPIC_EXP_LOWER_PLUS);
}
inline bool GuiPictureIsDateCode(LONG code) {
  return code >= GUIPIC_TIMESEP && code <= GUIPIC_SHORTTIME;
}

struct GuiPictureToken {
  LONG code = GUIPIC_LITERAL;
  std::string literal;  // the text of a literal token
};

struct GuiPictureSection {
  std::vector<GuiPictureToken> tokens;
  LONG end = GUIPIC_PICTUREEND;  // GUIPIC_SECTIONEND or GUIPIC_PICTUREEND
};

// Four sections; an absent section is empty.
using GuiPicture = std::array<std::optional<GuiPictureSection>, 4>;

// Parses the picture (null counts as absent) into four sections.
LONG GuiParsePicture(const char* picture, GuiPicture& sections);
void GuiFreePicture(GuiPicture& sections);

// Lays out a value of the kind (kind 8 takes the number through GuiDecimalFromDouble). The
// result goes to out as a new heap text, null on failure.
LONG GuiFormat(char** out, LONG maxLength, const char* picture, LONG kind, long double value,
               BOOL absent);
// Lays out a GuiDecimal (kind 8).
LONG GuiFormat(char** out, LONG maxLength, const char* picture, const GuiDecimal& value,
               BOOL absent);
// Lays out a text (null counts as absent).
LONG GuiFormatTextPicture(char** out, LONG maxLength, const char* picture, const char* text);

// The same as GuiString values; Nothing on failure.
GuiString GuiFormatText(const GuiString& picture, LONG maxLength, const GuiString& text);
// A text holding "." that is wholly a number is laid out as that number, any other as the date
// GuiTextToDate reads from it; both with kind 2.
GuiString GuiFormatValueText(const GuiString& picture, LONG maxLength, const GuiString& text);
// A text that is wholly a number is laid out with kind 7; any other text comes back unchanged.
GuiString GuiFormatNumberText(const GuiString& picture, LONG maxLength, const GuiString& text);

// The pieces the three layout engines share.

// The work buffer of one layout: text is put in front of or after what stands there, and
// nothing is put that does not fit.
class GuiPictureBuffer {
 public:
  size_t room() const { return GUIFMT_BUFFER_SIZE - text_.size(); }
  bool roomForToken() const { return room() >= GUIFMT_TOKEN_ROOM; }
  bool prepend(std::string_view piece);  // false when the piece does not fit
  bool append(std::string_view piece);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

enum class GuiSectionRole { Positive, Negative, Zero, Absent };

// The summary of one number or date section that the layout works from.
struct GuiSectionAnalysis {
  const GuiPictureSection* section = nullptr;  // null: a section without tokens
  GuiSectionRole role = GuiSectionRole::Positive;
  std::optional<size_t> firstPoint;  // index of the first "." or "dp"
  LONG integerPlaces = 0;
  LONG fractionPlaces = 0;
  std::string printFormat;  // empty for date and decimal sections
  bool fixedPoint = false;
  bool dateKind = false;
  bool dateLayout = false;
  bool decimal = false;
  bool grouping = false;
  bool signCode = false;
  bool exponentCode = false;
  std::optional<LONG> roundPlaces;  // kind 8 with number codes

  size_t tokenCount() const { return section ? section->tokens.size() : 0; }
};

GuiSectionAnalysis GuiAnalyseSection(const GuiPictureSection* section, LONG kind,
                                     GuiSectionRole role);

// Number layout into the buffer; false on overflow. The decimal is used for kind 8.
bool GuiLayoutNumber(GuiPictureBuffer& buffer, const GuiSectionAnalysis& analysis,
                     long double value, const GuiDecimal* decimal);
// Date layout into the buffer; false on overflow.
bool GuiLayoutDate(GuiPictureBuffer& buffer, const GuiSectionAnalysis& analysis,
                   GuiDateValue value);
// A long double as a double, held inside the range of doubles.
double GuiPictureToDouble(long double value);
// The text of one date code for the value.
std::string GuiDateCodeText(LONG code, GuiDateValue value);

// Hands out the laid-out text (none after an overflow) under the maximum length.
LONG GuiPictureResult(char** out, LONG maxLength, const std::optional<std::string>& laidOut);
