// The picture tokenizer and parser.
#include <cctype>
#include <new>

#include "gui/picture_format.h"

namespace {

struct KeywordRow {
  const char* text;
  LONG code;
  // Set where case carries meaning: "a" and "A" ask for different output, while "D" and "d" are
  // the same code.
  bool caseSensitive;
};

// Matched as a prefix before a word is read.
constexpr KeywordRow kExponentRows[] = {
    {"E-", GUIPIC_EXP_UPPER_MINUS, true},
    {"E+", GUIPIC_EXP_UPPER_PLUS, true},
    {"e-", GUIPIC_EXP_LOWER_MINUS, true},
    {"e+", GUIPIC_EXP_LOWER_PLUS, true},
};

// Compared with a whole word; the first row that matches wins.
constexpr KeywordRow kWordRows[] = {
    {"dp", GUIPIC_SILENTPOINT, false},
    {"d", GUIPIC_DAY, false},
    {"dd", GUIPIC_DAY2, false},
    {"ddd", GUIPIC_DAYNAME3, false},
    {"dddd", GUIPIC_DAYNAME, false},
    {"o", GUIPIC_ORDINAL, false},
    {"w", GUIPIC_WEEKDAY, false},
    {"ww", GUIPIC_WEEK, false},
    {"m", GUIPIC_MONTH, false},
    {"mm", GUIPIC_MONTH2, false},
    {"mmm", GUIPIC_MONTHNAME3, false},
    {"mmmm", GUIPIC_MONTHNAME, false},
    {"q", GUIPIC_QUARTER, false},
    {"y", GUIPIC_DAYOFYEAR, false},
    {"yy", GUIPIC_YEAR2, false},
    {"yyyy", GUIPIC_YEAR4, false},
    {"yyyyyy", GUIPIC_YEAR6, false},
    {"bc", GUIPIC_ERA, false},
    {"h", GUIPIC_HOUR, false},
    {"hh", GUIPIC_HOUR2, false},
    {"e", GUIPIC_HOUR12, false},
    {"ee", GUIPIC_HOUR12_2, false},
    {"n", GUIPIC_MINUTE, false},
    {"nn", GUIPIC_MINUTE2, false},
    {"s", GUIPIC_SECOND, false},
    {"ss", GUIPIC_SECOND2, false},
    {"a", GUIPIC_AMPM_LOWER1, true},
    {"aa", GUIPIC_AMPM_LOWER, true},
    {"A", GUIPIC_AMPM_UPPER1, true},
    {"AA", GUIPIC_AMPM_UPPER, true},
    {"LongDate", GUIPIC_LONGDATE, false},
    {"MediumDate", GUIPIC_MEDIUMDATE, false},
    {"ShortDate", GUIPIC_SHORTDATE, false},
    {"LongTime", GUIPIC_LONGTIME, false},
    {"MediumTime", GUIPIC_MEDIUMTIME, false},
    {"ShortTime", GUIPIC_SHORTTIME, false},
};

// The casts keep std::tolower defined for characters that are negative as plain char.
bool SameText(std::string_view a, std::string_view b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (caseSensitive ? x != y : std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// A result of 0 tells the reader to try the other kinds of token. Each of the digits 0 to 9 gives
// the same placeholder, so "999" works like "000".
LONG SingleCharacterCode(char c) {
  switch (c) {
    case '#':
      return GUIPIC_DIGIT;
    case '@':
      return GUIPIC_BLANK;
    case '&':
      return GUIPIC_CHAR;
    case '!':
      return GUIPIC_LEFTTORIGHT;
    case '.':
      return GUIPIC_POINT;
    case ',':
      return GUIPIC_GROUP;
    case '+':
      return GUIPIC_SIGN;
    case '-':
      return GUIPIC_MINUS;
    case ':':
      return GUIPIC_TIMESEP;
    case '/':
      return GUIPIC_DATESEP;
    default:
      return c >= '0' && c <= '9' ? GUIPIC_ZERO : 0;
  }
}

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
// Digits continue a word, so "d2" is read as one unknown word and dropped, not as a day followed
// by a placeholder.
bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Reads one section from the place; the place moves past its end mark.
class SectionReader {
 public:
  // Only a view is kept, so the picture's characters must outlive the reader.
  explicit SectionReader(std::string_view picture) : picture_(picture) {}

  // Each call goes on where the last one stopped. At the end of the picture it returns an empty
  // section marked GUIPIC_PICTUREEND. A ";" within quotes ends no section, because readQuoted has
  // already moved past it.
  GuiPictureSection read() {
    GuiPictureSection section;
    while (true) {
      if (at_ >= picture_.size()) {
        section.end = GUIPIC_PICTUREEND;
        return section;
      }
      char c = picture_[at_];
      if (c == ';') {
        ++at_;
        section.end = GUIPIC_SECTIONEND;
        return section;
      }
      if (LONG code = SingleCharacterCode(c)) {
        section.tokens.push_back({code, {}});
        ++at_;
      } else if (c == '(' || c == ')' || c == '$') {
        section.tokens.push_back({GUIPIC_LITERAL, std::string(1, c)});
        ++at_;
      } else if (c == '"' || c == '\'') {
        readQuoted(section, c);
      } else if (IsWordStart(c)) {
        readWord(section);
      } else {
        // Other characters, blanks among them, are dropped: "d m" prints day and month with
        // nothing between them, and a visible blank has to be quoted.
        ++at_;
      }
    }
  }

 private:
  // An unclosed quote runs to the end of the picture.
  void readQuoted(GuiPictureSection& section, char quote) {
    // There is no escape, but one kind of quote may stand inside the other. An empty pair of
    // quotes still adds a token, so a section holding only that counts as present and prints no
    // text of its own.
    size_t start = at_ + 1;
    size_t close = picture_.find(quote, start);
    size_t stop = close == std::string_view::npos ? picture_.size() : close;
    section.tokens.push_back({GUIPIC_LITERAL, std::string(picture_.substr(start, stop - start))});
    at_ = close == std::string_view::npos ? picture_.size() : close + 1;
  }

  // An exponent code as a prefix, else a whole word looked up in the date keywords; a word
  // that matches none is dropped.
  void readWord(GuiPictureSection& section) {
    std::string_view rest = picture_.substr(at_);
    // Tried before the word because "e" alone is an hour code: "e-" is an exponent, while "ee-" is
    // the word "ee" followed by a minus.
    for (const KeywordRow& row : kExponentRows) {
      if (rest.starts_with(row.text)) {
        section.tokens.push_back({row.code, {}});
        // Matches the length of the rows in kExponentRows, two characters each; a longer row would
        // need its own length here.
        at_ += 2;
        return;
      }
    }
    size_t length = 1;
    while (length < rest.size() && IsWordCharacter(rest[length])) ++length;
    // The longest run is looked up as a whole, never split, so "ddmm" matches no row and vanishes
    // while "dd/mm" gives three tokens.
    std::string_view word = rest.substr(0, length);
    at_ += length;
    for (const KeywordRow& row : kWordRows) {
      if (SameText(word, row.text, row.caseSensitive)) {
        section.tokens.push_back({row.code, {}});
        return;
      }
    }
  }

  std::string_view picture_;
  size_t at_ = 0;
};

// Only blanks and tabs count, and an empty picture is blank too.
bool IsBlankPicture(const char* picture) {
  for (const char* p = picture; *p != '\0'; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

}  // namespace

// Old contents are cleared first. A null or blank picture succeeds with no section set, which the
// layouts answer with their default form.
LONG GuiParsePicture(const char* picture, GuiPicture& sections) {
  GuiFreePicture(sections);
  if (picture == nullptr || IsBlankPicture(picture)) return GUIFMT_OK;
  try {
    SectionReader reader{std::string_view(picture)};
    for (auto& slot : sections) {
      GuiPictureSection section = reader.read();
      // Read before the section may be moved into its slot.
      LONG end = section.end;
      // An empty section leaves its slot unset but still uses up the position, so in "0;;0" the
      // third slot is filled and the second is not. FormatValue relies on this to fall back to the
      // first section. Sections beyond the last slot are never read.
      if (!section.tokens.empty()) slot = std::move(section);
      if (end != GUIPIC_SECTIONEND) break;
    }
  } catch (const std::bad_alloc&) {
    // Drops the sections stored so far, so a failure never leaves half a picture behind.
    GuiFreePicture(sections);
    return GUIFMT_NOMEMORY;
  }
  return GUIFMT_OK;
}

void GuiFreePicture(GuiPicture& sections) {
  for (auto& slot : sections) slot.reset();
}
