/*
 * Checks how a picture string is split into sections and tokens, before any value is laid out.
 * Most tests flatten the parsed picture into lists of codes and compare those. The flattening
 * shows an absent section and one without tokens alike as an empty list, so tests that care about
 * absence, literal texts or end marks look at the parsed sections directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/picture_format.h"

namespace {

// The codes of one section; {} for an absent one.
using Codes = std::vector<LONG>;

// The codes are copied out before the picture is freed, so the result does not depend on the
// parsed sections.
std::vector<Codes> Parse(const char* picture) {
  GuiPicture sections;
  EXPECT_EQ(GuiParsePicture(picture, sections), GUIFMT_OK);
  std::vector<Codes> result;
  for (const auto& section : sections) {
    Codes codes;
    if (section)
      for (const GuiPictureToken& token : section->tokens) codes.push_back(token.code);
    // Pushed for an absent section too, which keeps each index equal to the section's position.
    result.push_back(codes);
  }
  GuiFreePicture(sections);
  return result;
}

Codes First(const char* picture) { return Parse(picture)[0]; }

// A run of letters is looked up as one word, and an unknown word yields no token. Skipped
// characters still separate words: "ddmmyy" gives nothing, while "dd\mm" gives day and month. A
// digit after letters joins the word, so "dp0" is unknown, but "0dp" is a zero followed by the
// silent point.
TEST(PictureParse, WordsAndCharacters) {
  struct Case {
    const char* picture;
    Codes codes;
  } cases[] = {
      {"dd/mm/yy", {GUIPIC_DAY2, GUIPIC_DATESEP, GUIPIC_MONTH2, GUIPIC_DATESEP, GUIPIC_YEAR2}},
      {"ddmmyy", {}},  // one unknown word
      {"D MMMM", {GUIPIC_DAY, GUIPIC_MONTHNAME}},
      {"a A aa AA", {GUIPIC_AMPM_LOWER1, GUIPIC_AMPM_UPPER1, GUIPIC_AMPM_LOWER, GUIPIC_AMPM_UPPER}},
      {"Aa aA", {}},  // the am/pm words match exactly
      {"hh:nn", {GUIPIC_HOUR2, GUIPIC_TIMESEP, GUIPIC_MINUTE2}},
      {"dd\\mm", {GUIPIC_DAY2, GUIPIC_MONTH2}},
      {"ddd dddd o w ww",
       {GUIPIC_DAYNAME3, GUIPIC_DAYNAME, GUIPIC_ORDINAL, GUIPIC_WEEKDAY, GUIPIC_WEEK}},
      {"mmm q y yyyy yyyyyy BC",
       {GUIPIC_MONTHNAME3, GUIPIC_QUARTER, GUIPIC_DAYOFYEAR, GUIPIC_YEAR4, GUIPIC_YEAR6,
        GUIPIC_ERA}},
      {"yyy yyyyy", {}},
      {"h e ee n s ss",
       {GUIPIC_HOUR, GUIPIC_HOUR12, GUIPIC_HOUR12_2, GUIPIC_MINUTE, GUIPIC_SECOND, GUIPIC_SECOND2}},
      {"longdate MediumDate SHORTDATE LongTime MediumTime ShortTime",
       {GUIPIC_LONGDATE, GUIPIC_MEDIUMDATE, GUIPIC_SHORTDATE, GUIPIC_LONGTIME, GUIPIC_MEDIUMTIME,
        GUIPIC_SHORTTIME}},
      {"E+e-E-e+",
       {GUIPIC_EXP_UPPER_PLUS, GUIPIC_EXP_LOWER_MINUS, GUIPIC_EXP_UPPER_MINUS,
        GUIPIC_EXP_LOWER_PLUS}},
      {"E Ex", {GUIPIC_HOUR12}},  // "E" alone is the 12-hour code, "Ex" no word
      {"0dp DP dp0 _d", {GUIPIC_ZERO, GUIPIC_SILENTPOINT, GUIPIC_SILENTPOINT}},
      {"09#@&!.,+-",
       {GUIPIC_ZERO, GUIPIC_ZERO, GUIPIC_DIGIT, GUIPIC_BLANK, GUIPIC_CHAR, GUIPIC_LEFTTORIGHT,
        GUIPIC_POINT, GUIPIC_GROUP, GUIPIC_SIGN, GUIPIC_MINUS}},
      {"(x)$", {GUIPIC_LITERAL, GUIPIC_LITERAL, GUIPIC_LITERAL}},
      {" %*<=>?\\\t\xe9", {}},  // skipped characters
  };
  for (const auto& c : cases) EXPECT_EQ(First(c.picture), c.codes) << c.picture;
}

TEST(PictureParse, LiteralsAndQuotes) {
  GuiPicture sections;
  ASSERT_EQ(GuiParsePicture("'a;b'\"it's\"''$", sections), GUIFMT_OK);
  ASSERT_TRUE(sections[0]);
  std::vector<std::string> literals;
  for (const GuiPictureToken& token : sections[0]->tokens) {
    EXPECT_EQ(token.code, GUIPIC_LITERAL);
    literals.push_back(token.literal);
  }
  // The ";" inside quotes does not split the picture, the other kind of quote is plain text, and
  // an empty pair of quotes still makes a token.
  EXPECT_EQ(literals, (std::vector<std::string>{"a;b", "it's", "", "$"}));
  EXPECT_FALSE(sections[1]);

  // An unclosed quote runs to the end of the picture, across any ";".
  ASSERT_EQ(GuiParsePicture("0\"x;0", sections), GUIFMT_OK);
  ASSERT_TRUE(sections[0]);
  ASSERT_EQ(sections[0]->tokens.size(), 2u);
  EXPECT_EQ(sections[0]->tokens[1].literal, "x;0");
  // The quote swallowed the ";", so this section ends with the picture and no second one begins.
  EXPECT_EQ(sections[0]->end, GUIPIC_PICTUREEND);
  EXPECT_FALSE(sections[1]);
  ASSERT_EQ(GuiParsePicture("'open", sections), GUIFMT_OK);
  ASSERT_TRUE(sections[0]);
  EXPECT_EQ(sections[0]->tokens[0].literal, "open");
}

TEST(PictureParse, Sections) {
  const Codes zero{GUIPIC_ZERO};
  // There are four sections at most; the fifth is dropped without an error. Digits 1 to 9 parse
  // like 0.
  EXPECT_EQ(Parse("1;2;3;4;5"), (std::vector<Codes>{zero, zero, zero, zero}));
  EXPECT_EQ(Parse(";0"), (std::vector<Codes>{{}, zero, {}, {}}));
  // Sections that yield no codes keep their place, so the last "0" stays fourth instead of moving
  // up.
  EXPECT_EQ(Parse("0;x;;0"), (std::vector<Codes>{zero, {}, {}, zero}));
  EXPECT_EQ(Parse(" \t "), (std::vector<Codes>{{}, {}, {}, {}}));
  // A null picture is accepted and parses like an empty one.
  EXPECT_EQ(Parse(nullptr), (std::vector<Codes>{{}, {}, {}, {}}));
  GuiPicture sections;
  ASSERT_EQ(GuiParsePicture("0;0", sections), GUIFMT_OK);
  // The end mark tells whether a ";" or the end of the string closed the section.
  EXPECT_EQ(sections[0]->end, GUIPIC_SECTIONEND);
  EXPECT_EQ(sections[1]->end, GUIPIC_PICTUREEND);
  // Parsing again replaces what stood there.
  ASSERT_EQ(GuiParsePicture("#", sections), GUIFMT_OK);
  // The second section left by the previous parse must be gone, or an old layout would apply to
  // the new picture.
  EXPECT_FALSE(sections[1]);
}

}  // namespace
