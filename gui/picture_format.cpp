// Picture formats: choosing the section of a value, the limits of the result, and the entry
// points over texts.
#include "gui/picture_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gui/text_to_date.h"

namespace {

// Sections used: four for kinds 3 to 8, value and absent for the others.
bool UsesFourSections(LONG kind) { return kind >= 3 && kind <= GUIFMT_KIND_DECIMAL; }

// The absent flag wins over the value, and kinds outside 3 to 8 count as Positive whatever the
// sign. A given decimal is compared instead of the long double, which may then be a mere filler. A
// NaN is neither above nor equal to zero, so it ends up Negative.
GuiSectionRole RoleOf(LONG kind, long double value, const GuiDecimal* decimal, BOOL absent) {
  if (absent) return GuiSectionRole::Absent;
  if (!UsesFourSections(kind)) return GuiSectionRole::Positive;
  if (decimal != nullptr) {
    GuiDecimal zero = GuiDecimalFromInt(0);
    if (GuiDecimalGreater(*decimal, zero)) return GuiSectionRole::Positive;
    return GuiDecimalEqual(*decimal, zero) ? GuiSectionRole::Zero : GuiSectionRole::Negative;
  }
  if (value > 0) return GuiSectionRole::Positive;
  return value == 0 ? GuiSectionRole::Zero : GuiSectionRole::Negative;
}

// With four sections the role itself is the index, so the order of the GuiSectionRole enumerators
// must match the order of the sections in a picture.
size_t SectionIndex(LONG kind, GuiSectionRole role) {
  if (!UsesFourSections(kind)) return role == GuiSectionRole::Absent ? 1 : 0;
  return static_cast<size_t>(role);
}

LONG FormatValue(char** out, LONG maxLength, const char* picture, LONG kind, long double value,
                 const GuiDecimal* decimal, BOOL absent) {
  // The result is cleared before any check, so a caller who ignores the return code still finds
  // null after a failure.
  if (out != nullptr) *out = nullptr;
  if (out == nullptr || maxLength < 0) return GUIFMT_BADARGUMENT;
  try {
    GuiPicture sections;
    if (LONG rc = GuiParsePicture(picture, sections); rc != GUIFMT_OK) return rc;
    // Declared outside the block below because decimal may point at it until the layout is done.
    GuiDecimal zero;
    if (absent) {
      value = 0;
      if (decimal != nullptr) decimal = &(zero = GuiDecimalFromInt(0));
    }
    GuiSectionRole role = RoleOf(kind, value, decimal, absent);
    const auto& chosen = sections[SectionIndex(kind, role)];
    const GuiPictureSection* section = chosen ? &*chosen : nullptr;
    // An absent value without its own section gives an empty text. Other roles fall back to the
    // first section and become Positive, which makes the number layout write the minus itself: -5
    // with the lone section "0" gives "-5", while a section chosen for negatives gets no automatic
    // sign.
    if (section == nullptr) {
      if (role == GuiSectionRole::Absent) return GuiPictureResult(out, maxLength, std::string());
      section = sections[0] ? &*sections[0] : nullptr;
      role = GuiSectionRole::Positive;
    }
    GuiSectionAnalysis analysis = GuiAnalyseSection(section, kind, role);
    GuiPictureBuffer buffer;
    bool fits = analysis.dateLayout ? GuiLayoutDate(buffer, analysis, GuiPictureToDouble(value))
                                    : GuiLayoutNumber(buffer, analysis, value, decimal);
    // A layout that ran out of room is passed on as nullopt, which comes out as a row of "#".
    return GuiPictureResult(out, maxLength,
                            fits ? std::optional<std::string>(buffer.text()) : std::nullopt);
  } catch (const std::bad_alloc&) {
    return GUIFMT_NOMEMORY;
  }
}

// The whole text converts as a number.
bool WhollyDouble(const char* text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  // At least one character must convert and none may remain, so "1.5 " with its trailing blank
  // fails, as does an empty text.
  return end != text && *end == '\0';
}

bool WhollyLongDouble(const char* text, long double* value) {
  char* end = nullptr;
  *value = std::strtold(text, &end);
  return end != text && *end == '\0';
}

bool IsAbsentOrEmpty(const GuiString& text) { return text.isNothing() || text.text()[0] == '\0'; }

GuiString TakeResult(LONG rc, char* out) {
  return rc == GUIFMT_OK ? GuiStringAdopt(out) : GuiNothing();
}

}  // namespace

LONG GuiFormat(char** out, LONG maxLength, const char* picture, LONG kind, long double value,
               BOOL absent) {
  if (kind != GUIFMT_KIND_DECIMAL)
    return FormatValue(out, maxLength, picture, kind, value, nullptr, absent);
  // The decimal is built from a double, so digits beyond double precision are lost here; the
  // overload taking a GuiDecimal keeps them.
  GuiDecimal decimal = GuiDecimalFromDouble(GuiPictureToDouble(value));
  return FormatValue(out, maxLength, picture, kind, value, &decimal, absent);
}

LONG GuiFormat(char** out, LONG maxLength, const char* picture, const GuiDecimal& value,
               BOOL absent) {
  // The 0 is never laid out: the role and the digits come from the decimal when one is given.
  return FormatValue(out, maxLength, picture, GUIFMT_KIND_DECIMAL, 0, &value, absent);
}

// Needs a maxLength of zero or more, which the callers check, since a negative one would turn into
// a huge size. Zero means no limit on a laid out text. With a limit of 3, "1234" becomes "###".
LONG GuiPictureResult(char** out, LONG maxLength, const std::optional<std::string>& laidOut) {
  size_t limit = static_cast<size_t>(std::min(maxLength, GUIFMT_MAX_LENGTH));
  std::string_view result;
  std::string hashes;
  if (!laidOut || (limit >= 1 && laidOut->size() > limit)) {
    hashes.assign(limit, '#');
    result = hashes;
  } else {
    result = *laidOut;
  }
  char* block = static_cast<char*>(std::malloc(result.size() + 1));
  if (block == nullptr) return GUIFMT_NOMEMORY;
  std::memcpy(block, result.data(), result.size());
  block[result.size()] = '\0';
  *out = block;
  return GUIFMT_OK;
}

GuiString GuiFormatText(const GuiString& picture, LONG maxLength, const GuiString& text) {
  char* out = nullptr;
  LONG rc = GuiFormatTextPicture(&out, maxLength, picture.text(), text.text());
  return TakeResult(rc, out);
}

// Only a text with a "." that converts wholly is taken as a date number. A text such as "1.2.2000"
// leaves 1.2 in value after the failed try, but the parsed date then overwrites it.
GuiString GuiFormatValueText(const GuiString& picture, LONG maxLength, const GuiString& text) {
  bool absent = IsAbsentOrEmpty(text);
  double value = 0;
  if (!absent && !(std::strchr(text.text(), '.') != nullptr && WhollyDouble(text.text(), &value))) {
    GuiDateValue date = 0;
    if (GuiTextToDate(text.text(), &date, nullptr, nullptr, 0) == A2D_NO_MEMORY)
      return GuiNothing();
    value = date;
  }
  char* out = nullptr;
  LONG rc = GuiFormat(&out, maxLength, picture.text(), GUIFMT_KIND_DATE, value, absent);
  return TakeResult(rc, out);
}

GuiString GuiFormatNumberText(const GuiString& picture, LONG maxLength, const GuiString& text) {
  bool absent = IsAbsentOrEmpty(text);
  long double value = 0;
  // A text that is no number comes back as it was, without the picture or the length limit.
  if (!absent && !WhollyLongDouble(text.text(), &value)) return GuiStringCopy(text);
  char* out = nullptr;
  LONG rc = GuiFormat(&out, maxLength, picture.text(), GUIFMT_KIND_NUMBER, value, absent);
  return TakeResult(rc, out);
}
