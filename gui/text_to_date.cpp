// The text-to-date parser: chopping, classifying, trying readings and making the date.
#include "gui/text_to_date.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <new>

#include "gui/date_format.h"
#include "gui/diagnostics.h"

namespace {

// Turns free text into a date value by trying out what each number in it could mean. The text is
// chopped into tokens, each token gets a kind and a bit mask of possible roles, and the separators
// and words around it narrow that mask. A reading picks one role per token, and it is accepted
// when the date made from it splits back into the same parts. The steps share one A2dContext and
// depend on their order: build, chop, classify, restart, then next reading and make date in turn.
constexpr LONG kMonthRole = A2D_ROLE_MONTH;
constexpr LONG kTimeRoles =
    A2D_ROLE_HOUR | A2D_ROLE_MINUTE | A2D_ROLE_SECOND | A2D_ROLE_PACKED_TIME;
constexpr LONG kDateRoles = A2D_ROLE_DAY | A2D_ROLE_MONTH | A2D_ROLE_YEAR | A2D_ROLE_PACKED_DATE;
constexpr LONG kEraRoles = A2D_ROLE_YEAR | A2D_ROLE_PACKED_DATE;
// Six digits are the most that a packed date or time can hold, as three pairs. Longer numbers get
// no kind and no role.
constexpr LONG kLargestNumber = 999999;

LONG OutOfMemory(const char* operation) {
  GuiDiagnosticFormat("TMFMT:OutOfMemory:%s", operation);
  return A2D_NO_MEMORY;
}

// The cast matters here and below: the ctype functions are undefined for negative values, which a
// plain char above 127 can be.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Whether text starts with word, without regard to case.
bool StartsWith(const char* text, const std::string& word) {
  // An empty separator would match everywhere with length 0 and keep A2dChop from reaching its '.'
  // and white-space branches.
  if (word.empty()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (text[i] == '\0' || !SameLetter(text[i], word[i])) return false;
  }
  return true;
}

// Whether token is a prefix of keyword, without regard to case.
bool IsPrefixOf(const std::string& token, const char* keyword) {
  size_t i = 0;
  for (; i < token.size(); ++i) {
    // The end of the keyword is tested first, so a token longer than the keyword fails without
    // reading past its terminator.
    if (keyword[i] == '\0' || !SameLetter(token[i], keyword[i])) return false;
  }
  return true;
}

size_t RunLength(const char* p, bool (*inClass)(char)) {
  size_t length = 0;
  while (p[length] != '\0' && inClass(p[length])) ++length;
  return length;
}

// The roles a number can play by its size.
LONG MaskOfNumber(LONG value) {
  // The bounds rise, so the first one that holds decides: 12 gets 0xFC, 13 gets 0xBC and 32 gets
  // 0x2C. The value must not be negative.
  if (value == 0) return 0x3C;
  if (value <= 12) return 0xFC;
  if (value <= 23) return 0xBC;
  if (value <= 31) return 0xAC;
  if (value <= 59) return 0x2C;
  if (value == 60) return 0x24;
  if (value <= 9999) return 0x20;
  return 0x03;
}

// Decimal value of a digit run, saturated instead of overflowing.
LONG ValueOfDigits(const std::string& digits) {
  int64_t value = 0;
  // Capping at each digit keeps a very long run above kLargestNumber, so it is rejected instead of
  // wrapping round to a small number.
  for (char c : digits) value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
  return static_cast<LONG>(value);
}

LONG HighestBit(LONG mask) {
  // A mask of 0 shifts the bit out and gives 0, which FillReading treats as no role.
  LONG bit = 0x80;
  while (bit != 0 && (mask & bit) == 0) bit >>= 1;
  return bit;
}

// The next lower bit of the mask below role, or 0.
LONG NextLowerBit(LONG mask, LONG role) {
  // With mask 0xA4, role 0x80 is followed by 0x20, then 0x04, then 0.
  for (LONG bit = role >> 1; bit != 0; bit >>= 1) {
    if (mask & bit) return bit;
  }
  return 0;
}

// The nearest token left of index with only white space between, or -1.
long NearestLeft(const A2dContext& c, size_t index) {
  // The signed index lets the search end at -1, also when index is 0.
  long j = static_cast<long>(index) - 1;
  while (j >= 0 && c.tokens[j].kind == A2D_WHITE_SPACE) --j;
  return j;
}

// Narrows the nearest number to the left to the given roles, when it has any of them.
void NarrowNearestNumber(A2dContext& c, size_t index, LONG roles) {
  long j = NearestLeft(c, index);
  // A number with none of the roles keeps its mask, so this rule cannot leave it without a role.
  if (j >= 0 && c.tokens[j].kind == A2D_NUMBER && (c.tokens[j].mask & roles) != 0)
    c.tokens[j].mask &= roles;
}

// Numbers before "am" or "pm" (across time separators) play only time roles.
void NarrowBeforeHalfDay(A2dContext& c, size_t index) {
  long j = static_cast<long>(index) - 1;
  // One step is enough, because A2dChop puts a whole run of white space into one token.
  if (j >= 0 && c.tokens[j].kind == A2D_WHITE_SPACE) --j;
  // In "10:30 pm" this narrows 30, passes the separator and narrows 10. The walk stops at anything
  // else, so a date further left keeps its roles.
  for (; j >= 0; --j) {
    A2dToken& t = c.tokens[j];
    if (t.kind == A2D_TIME_SEPARATOR) continue;
    if (t.kind != A2D_NUMBER || (t.mask & kTimeRoles) == 0) break;
    t.mask &= kTimeRoles;
  }
}

void NarrowNeighbours(A2dContext& c, size_t index, LONG before, LONG after) {
  // Only the directly adjacent tokens are touched, whatever their kind. Unlike NarrowNearestNumber
  // this can bring a mask to 0, and that token then takes no part in the readings.
  if (index > 0) c.tokens[index - 1].mask &= before;
  if (index + 1 < c.tokens.size()) c.tokens[index + 1].mask &= after;
}

void NarrowAroundTimeSeparator(A2dContext& c, size_t index) {
  LONG seen = ++c.timeSeparatorsSeen;
  if (c.timeSeparatorCount < 2) {
    NarrowNeighbours(c, index, seen == 1 ? A2D_ROLE_HOUR : A2D_ROLE_MINUTE, A2D_ROLE_MINUTE);
    return;
  }
  // With two separators, as in "10:30:15", the first makes 10 the hour and 30 the minute; the
  // second leaves 30 the minute and makes 15 the second.
  LONG before = seen == 1 ? A2D_ROLE_HOUR : seen == 2 ? A2D_ROLE_MINUTE : A2D_ROLE_SECOND;
  NarrowNeighbours(c, index, before, seen == 1 ? A2D_ROLE_MINUTE : A2D_ROLE_SECOND);
}

void ClassifyToken(A2dContext& c, const std::string& text, A2dToken& t) {
  if (IsDigit(text[0])) {
    t.value = ValueOfDigits(text);
    if (t.value <= kLargestNumber) {
      t.kind = A2D_NUMBER;
      t.mask = MaskOfNumber(t.value);
    }
    return;
  }
  if (A2dIsBlank(text.c_str())) {
    t.kind = A2D_WHITE_SPACE;
    return;
  }
  // The first match in table order wins, so an abbreviation that fits both a month and a later
  // word is taken as the month.
  auto keyword = std::find_if(c.keywords.begin(), c.keywords.end(), [&](const A2dKeyword& k) {
    return k.text != nullptr && IsPrefixOf(text, k.text);
  });
  if (keyword == c.keywords.end()) return;
  t.kind = keyword->code;
  // Month keywords carry their month number as the code, so the kind is also the value.
  if (t.kind >= 1 && t.kind <= 12) {
    t.value = t.kind;
    t.mask = kMonthRole;
  } else if (t.kind == A2D_NOON || t.kind == A2D_MIDNIGHT) {
    t.value = t.kind == A2D_NOON ? 12 : 0;
    t.mask = A2D_ROLE_HOUR;
  } else if (t.kind == A2D_NOW || t.kind == A2D_TODAY) {
    c.moment = t.kind;
  } else if (t.kind == A2D_DATE_SEPARATOR) {
    // The totals must cover the whole text before ApplyContextRules runs, since its separator
    // rules depend on them.
    ++c.dateSeparatorCount;
  } else if (t.kind == A2D_TIME_SEPARATOR) {
    ++c.timeSeparatorCount;
  }
}

// A text with few parts and nothing of a time is read as a date only.
void KeepDateRolesOfShortDates(A2dContext& c) {
  int significant = 0;
  for (const A2dToken& t : c.tokens) {
    bool hour = t.kind == A2D_NOON || t.kind == A2D_MIDNIGHT;
    // Any sign of a time ends the rule with all masks unchanged. A number above 9999 counts as
    // one, because it may be a packed time.
    if (hour || t.kind == A2D_AM || t.kind == A2D_PM || t.kind == A2D_TIME_SEPARATOR ||
        (t.kind == A2D_NUMBER && t.value > 9999))
      return;
    if ((t.kind == A2D_NUMBER && t.mask != 0) || (t.kind >= 1 && t.kind <= 12)) ++significant;
  }
  // Three parts are enough for day, month and year; a fourth may belong to a time, so the masks
  // then stay open.
  if (significant > 3) return;
  for (A2dToken& t : c.tokens) t.mask &= kDateRoles;
}

void ApplyContextRules(A2dContext& c) {
  for (size_t i = 0; i < c.tokens.size(); ++i) {
    switch (c.tokens[i].kind) {
      case A2D_AM:
      case A2D_PM:
        // A later "am" or "pm" replaces an earlier one; the era below works the same way.
        c.halfDay = c.tokens[i].kind;
        NarrowBeforeHalfDay(c, i);
        break;
      case A2D_BC:
      case A2D_AD:
        c.era = c.tokens[i].kind;
        NarrowNearestNumber(c, i, kEraRoles);
        break;
      case A2D_SUFFIX:
        NarrowNearestNumber(c, i, A2D_ROLE_DAY);
        break;
      case A2D_DATE_SEPARATOR: {
        // The role set depends on the number of date separators in the whole text, not on the
        // position of this one.
        LONG roles = c.dateSeparatorCount < 2 ? 0x60 : 0xE0;
        NarrowNeighbours(c, i, roles, roles);
        break;
      }
      case A2D_TIME_SEPARATOR:
        NarrowAroundTimeSeparator(c, i);
        break;
      default:
        break;
    }
  }
}

// Fills one part of the reading; answers false when the part is already filled.
bool FillPart(A2dContext& c, A2dPart part, LONG value) {
  // The first value stays. A second token for the same part is only reported, so a conflicting
  // reading ignores the later number.
  if (c.isSet[part]) return false;
  c.isSet[part] = true;
  c.reading[part] = value;
  return true;
}

bool FillPacked(A2dContext& c, LONG value, A2dPart high, A2dPart middle, A2dPart low) {
  // 251299 splits into 25, 12 and 99. FillPart stands left of && in the next two lines so that
  // every part is filled even after a conflict.
  bool clean = FillPart(c, high, value / 10000 % 100);
  clean = FillPart(c, middle, value / 100 % 100) && clean;
  return FillPart(c, low, value % 100) && clean;
}

// Fills the reading from the tokens' current roles; answers whether no part was filled twice.
bool FillReading(A2dContext& c) {
  // Values from the reading before must go, or they would show up as conflicts.
  std::fill(std::begin(c.reading), std::end(c.reading), 0);
  std::fill(std::begin(c.isSet), std::end(c.isSet), false);
  bool clean = true;
  for (const A2dToken& t : c.tokens) {
    switch (t.role) {
      case A2D_ROLE_DAY:
        clean = FillPart(c, A2D_DAY, t.value) && clean;
        break;
      case A2D_ROLE_MONTH:
        clean = FillPart(c, A2D_MONTH, t.value) && clean;
        break;
      case A2D_ROLE_YEAR:
        clean = FillPart(c, A2D_YEAR, t.value) && clean;
        break;
      case A2D_ROLE_HOUR:
        clean = FillPart(c, A2D_HOUR, t.value) && clean;
        break;
      case A2D_ROLE_MINUTE:
        clean = FillPart(c, A2D_MINUTE, t.value) && clean;
        break;
      case A2D_ROLE_SECOND:
        clean = FillPart(c, A2D_SECOND, t.value) && clean;
        break;
      case A2D_ROLE_PACKED_DATE:
        clean = FillPacked(c, t.value, A2D_DAY, A2D_MONTH, A2D_YEAR) && clean;
        break;
      case A2D_ROLE_PACKED_TIME:
        clean = FillPacked(c, t.value, A2D_HOUR, A2D_MINUTE, A2D_SECOND) && clean;
        break;
      default:
        break;
    }
  }
  return clean;
}

// Moves the readings on like an odometer, the last token fastest; false after the last reading.
bool AdvanceRoles(A2dContext& c) {
  // Two tokens with mask 0x60 run through 40/40, 40/20, 20/40 and 20/20 in hexadecimal. The roles
  // must already have been set by a first reading.
  for (auto t = c.tokens.rbegin(); t != c.tokens.rend(); ++t) {
    if (t->mask == 0) continue;
    if (LONG lower = NextLowerBit(t->mask, t->role)) {
      t->role = lower;
      return true;
    }
    // This token has used up its roles: it starts again at its highest one, and the loop carries
    // on to the token at its left.
    t->role = HighestBit(t->mask);
  }
  return false;
}

}  // namespace

bool A2dIsBlank(const char* text) {
  if (text == nullptr) return true;
  for (; *text != '\0'; ++text) {
    if (*text != ' ' && *text != '\t') return false;
  }
  return true;
}

LONG A2dBuildContext(std::unique_ptr<A2dContext>& context, GuiDateValue now) {
  // On each failure path the context is reset, so the caller gets either a complete context or
  // none.
  context.reset(new (std::nothrow) A2dContext);
  if (!context) return OutOfMemory("A2dBuildContext");
  A2dContext& c = *context;
  try {
    GuiString dateSeparator = GuiDateSeparator();
    GuiString timeSeparator = GuiTimeSeparator();
    if (dateSeparator.isNothing() || timeSeparator.isNothing()) {
      context.reset();
      return OutOfMemory("A2dBuildContext");
    }
    // The separators must be in place before the keyword table is built, as the table keeps
    // pointers into these strings. Changing them later would leave those pointers stale.
    c.dateSeparator = dateSeparator.text();
    c.timeSeparator = timeSeparator.text();
  } catch (const std::bad_alloc&) {
    context.reset();
    return OutOfMemory("A2dBuildContext");
  }
  c.presentMoment = now;
  // All present parts come from the one given moment, so missing parts cannot be filled from two
  // different times.
  GuiSplitDate(&c.present[A2D_YEAR], &c.present[A2D_MONTH], &c.present[A2D_DAY], now, nullptr);
  c.present[A2D_HOUR] = GuiHour(now);
  c.present[A2D_MINUTE] = GuiMinute(now);
  c.present[A2D_SECOND] = GuiSecond(now);

  // Twelve months and fifteen other words need 27 places in the table.
  size_t k = 0;
  for (LONG month = 1; month <= 12; ++month) c.keywords[k++] = {GuiMonthNames[month - 1], month};
  const A2dKeyword others[] = {
      {c.dateSeparator.c_str(), A2D_DATE_SEPARATOR},
      {c.timeSeparator.c_str(), A2D_TIME_SEPARATOR},
      {"am", A2D_AM},
      {"pm", A2D_PM},
      {"st", A2D_SUFFIX},
      {"nd", A2D_SUFFIX},
      {"rd", A2D_SUFFIX},
      {"th", A2D_SUFFIX},
      {".", A2D_NOW},
      {"Now", A2D_NOW},
      {"Today", A2D_TODAY},
      {"Noon", A2D_NOON},
      {"Midnight", A2D_MIDNIGHT},
      {"BC", A2D_BC},
      {"AD", A2D_AD},
  };
  // The separators come before ".", so where "." is the date separator it is read as that and not
  // as A2D_NOW.
  for (const A2dKeyword& keyword : others) c.keywords[k++] = keyword;
  return A2D_OK;
}

LONG A2dChop(A2dContext& c, const char* text) {
  try {
    c.tokenTexts.clear();
    const char* p = text != nullptr ? text : "";
    bool afterOther = true;  // an unknown character at the start is skipped
    while (*p != '\0') {
      size_t length = 0;
      if (IsDigit(*p))
        length = RunLength(p, IsDigit);
      else if (IsLetter(*p))
        length = RunLength(p, IsLetter);
      else if (StartsWith(p, c.dateSeparator))
        length = c.dateSeparator.size();
      else if (StartsWith(p, c.timeSeparator))
        length = c.timeSeparator.size();
      else if (*p == '.')
        length = 1;
      else if (IsSpace(*p))
        length = RunLength(p, IsSpace);
      if (length == 0) {
        // An unknown character is a token of its own only right after another token.
        if (!afterOther) c.tokenTexts.emplace_back(p, 1);
        // A run of unknown characters thus gives at most one token: with "#" unknown, "5##6"
        // becomes "5", "#" and "6".
        afterOther = true;
        ++p;
        continue;
      }
      c.tokenTexts.emplace_back(p, length);
      afterOther = false;
      p += length;
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory("A2dChop");
  }
  return A2D_OK;
}

LONG A2dClassify(A2dContext& c) {
  try {
    // Tokens and their texts run in parallel under the same index.
    c.tokens.assign(c.tokenTexts.size(), A2dToken{});
  } catch (const std::bad_alloc&) {
    return OutOfMemory("A2dClassify");
  }
  c.dateSeparatorCount = c.timeSeparatorCount = c.timeSeparatorsSeen = 0;
  for (size_t i = 0; i < c.tokens.size(); ++i) ClassifyToken(c, c.tokenTexts[i], c.tokens[i]);
  // Both rules look at the whole text, so they have to wait until every token has its kind.
  KeepDateRolesOfShortDates(c);
  ApplyContextRules(c);
  return A2D_OK;
}

void A2dRestartReadings(A2dContext& c) { c.readingStarted = false; }

A2dReading A2dNextReading(A2dContext& c) {
  if (!c.readingStarted) {
    // The first reading gives each token its highest role. A text without role tokens still has
    // this one reading, with no part filled.
    for (A2dToken& t : c.tokens) t.role = HighestBit(t.mask);
    c.readingStarted = true;
  } else if (!AdvanceRoles(c)) {
    return A2dReading::None;
  }
  return FillReading(c) ? A2dReading::Clean : A2dReading::Conflicting;
}

void A2dMakeDate(A2dContext& c, GuiDateValue* value, bool* readsBack) {
  // The wider type keeps the sign change and the century sum below from overflowing.
  int64_t part[A2D_PART_COUNT];
  for (int i = 0; i < A2D_PART_COUNT; ++i) part[i] = c.reading[i];
  const bool* set = c.isSet;
  for (A2dPart p : {A2D_HOUR, A2D_MINUTE, A2D_SECOND}) {
    // Missing time parts are the present ones only for A2D_NOW; otherwise the time starts at zero.
    if (!set[p]) part[p] = c.moment == A2D_NOW ? c.present[p] : 0;
  }
  if (!set[A2D_YEAR]) part[A2D_YEAR] = c.present[A2D_YEAR];
  if (c.moment != 0) {
    if (!set[A2D_DAY]) part[A2D_DAY] = c.present[A2D_DAY];
    if (!set[A2D_MONTH]) part[A2D_MONTH] = c.present[A2D_MONTH];
  } else if (!set[A2D_YEAR] && !set[A2D_MONTH] && !set[A2D_DAY]) {
    // With no date part at all, as in a bare time, the present day is meant.
    part[A2D_DAY] = c.present[A2D_DAY];
    part[A2D_MONTH] = c.present[A2D_MONTH];
  } else if (!set[A2D_MONTH] && !set[A2D_DAY]) {
    // A year alone stands for its first of January.
    part[A2D_MONTH] = 1;
    part[A2D_DAY] = 1;
  } else if (!set[A2D_DAY]) {
    part[A2D_DAY] = 1;
  } else if (!set[A2D_MONTH]) {
    part[A2D_MONTH] = c.present[A2D_MONTH];
  }

  // A reference, so the comparison at the end sees the year with era and century applied.
  int64_t& year = part[A2D_YEAR];
  // A year from 0 to 99 without an era joins the present century: 25 becomes 2025 when the present
  // year is 2024. With A2D_AD it stays 25.
  if (c.era == A2D_BC)
    year = -year;
  else if (c.era != A2D_AD && year >= 0 && year <= 99)
    year += c.present[A2D_YEAR] - c.present[A2D_YEAR] % 100;
  // 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
  if (c.halfDay == A2D_AM)
    part[A2D_HOUR] %= 12;
  else if (c.halfDay == A2D_PM)
    part[A2D_HOUR] = part[A2D_HOUR] % 12 + 12;

  auto narrow = [](int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  GuiDateValue date =
      GuiDateSerial(narrow(year), narrow(part[A2D_MONTH]), narrow(part[A2D_DAY]),
                    narrow(part[A2D_HOUR]), narrow(part[A2D_MINUTE]), narrow(part[A2D_SECOND]), 0);
  *value = date;
  // Splitting the date again exposes impossible parts: no date splits into day 31 of month 2, so
  // such a reading fails. The value is stored even then.
  LONG y = 0, m = 0, d = 0;
  GuiSplitDate(&y, &m, &d, date, nullptr);
  *readsBack = y == year && m == part[A2D_MONTH] && d == part[A2D_DAY] &&
               GuiHour(date) == part[A2D_HOUR] && GuiMinute(date) == part[A2D_MINUTE] &&
               GuiSecond(date) == part[A2D_SECOND];
}

LONG GuiTextToDate(const char* text, GuiDateValue* value, const char* format, char* errorText,
                   LONG errorSize) {
  return GuiTextToDateAt(GuiNow(), text, value, format, errorText, errorSize);
}

LONG GuiTextToDateAt(GuiDateValue now, const char* text, GuiDateValue* value, const char* format,
                     char* errorText, LONG errorSize) {
  (void)format;
  if (errorText != nullptr && errorSize >= 1) errorText[0] = '\0';
  GuiDateValue ignored = 0.0;
  // Without a target the result goes to a local, so the code below can write through out
  // unchecked.
  GuiDateValue* out = value != nullptr ? value : &ignored;
  *out = 0.0;

  std::unique_ptr<A2dContext> context;
  LONG rc = A2dBuildContext(context, now);
  if (rc == A2D_OK) rc = A2dChop(*context, text != nullptr ? text : "");
  if (rc == A2D_OK) rc = A2dClassify(*context);
  if (rc != A2D_OK) return rc;
  A2dContext& c = *context;

  // Each pass tries a bounded number of readings: every reading fills each role token once.
  auto roleTokens = std::count_if(c.tokens.begin(), c.tokens.end(),
                                  [](const A2dToken& t) { return t.mask != 0; });
  // More role tokens mean fewer readings, which bounds the work. The inner maximum prevents a
  // division by zero, the outer one grants at least one reading.
  const long readingsPerPass =
      std::max<long>(1, A2D_READING_WORK_LIMIT / std::max<long>(1, roleTokens));
  bool readsBack = false;
  // The first pass takes only readings without conflicts. The second also takes conflicting ones,
  // and success there is reported as A2D_IGNORED_NUMBER because a number was left out.
  for (bool conflictsAllowed : {false, true}) {
    A2dRestartReadings(c);
    for (long n = 0; n < readingsPerPass; ++n) {
      A2dReading reading = A2dNextReading(c);
      if (reading == A2dReading::None) break;
      // A skipped reading still counts towards the limit of the pass.
      if (reading == A2dReading::Conflicting && !conflictsAllowed) continue;
      A2dMakeDate(c, out, &readsBack);
      if (readsBack) return conflictsAllowed ? A2D_IGNORED_NUMBER : A2D_OK;
    }
  }
  // No reading reads back: the first reading gives the value, and the text is no date.
  A2dRestartReadings(c);
  // The reading has to be filled again, since the context still holds the last one tried.
  A2dNextReading(c);
  A2dMakeDate(c, out, &readsBack);
  return A2D_NOT_A_DATE;
}
