// Section analysis and the number layout of picture formats.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "gui/picture_format.h"

namespace {

// More fraction places than this always overflow the buffer, so the print step needs no more.
constexpr LONG kMaxPrintedFractionPlaces = 1024;

// The print format of a section without number codes, by kind; empty for none.
const char* KindFormat(LONG kind, bool onlyDateCodes) {
  // The "g" form keeps six significant digits, so 1234567 prints as 1.23457e+06, while kinds 3 and
  // 4 print a rounded whole number. The decimal kind needs no format because its text comes from
  // GuiDecimalText.
  switch (kind) {
    case GUIFMT_KIND_DATE:
      return onlyDateCodes ? "" : "%-Lg";
    case 3:
    case 4:
      return "%-.0Lf";
    case GUIFMT_KIND_DECIMAL:
      return "";
    default:
      return "%-Lg";
  }
}

// printf of one long double with a format built at run time.
std::string PrintNumber(const std::string& format, long double value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The first call only measures, the second writes. The format must take exactly one long double,
  // as nothing checks it at build time.
  int length = std::snprintf(nullptr, 0, format.c_str(), value);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format.c_str(), value);
#pragma GCC diagnostic pop
  return text;
}

// The digits of a printed number: the integer digits, the fraction digits and the exponent part.
struct WorkText {
  std::string integer;
  std::string fraction;
  // Starts with the letter itself, as in "e+06"; empty when the number was printed without an
  // exponent.
  std::string exponent;
};

// Splits "-12.50" into "12" and "50", and "1.5e+03" into "1", "5" and "e+03". The sign is dropped
// because the walk gets it as a separate flag. Texts without digits, such as "inf", leave all
// three parts empty.
WorkText ScanWorkText(std::string_view work) {
  WorkText parts;
  size_t start = !work.empty() && work[0] == '-' ? 1 : 0;
  size_t exponentAt = work.find_first_of("eE", start);
  if (exponentAt != std::string_view::npos) parts.exponent = work.substr(exponentAt);
  std::string_view mantissa = work.substr(
      start, exponentAt == std::string_view::npos ? std::string_view::npos : exponentAt - start);
  size_t point = mantissa.find('.');
  std::string_view whole = mantissa.substr(0, point);
  // Takes the digit run that ends nearest the point, so anything in front of it is left out.
  size_t runEnd = whole.find_last_of("0123456789");
  if (runEnd != std::string_view::npos) {
    size_t runStart = runEnd;
    while (runStart > 0 && whole[runStart - 1] >= '0' && whole[runStart - 1] <= '9') --runStart;
    parts.integer = whole.substr(runStart, runEnd + 1 - runStart);
  }
  if (point != std::string_view::npos) {
    std::string_view after = mantissa.substr(point + 1);
    size_t digits = after.find_first_not_of("0123456789");
    parts.fraction = after.substr(0, digits);
  }
  return parts;
}

// The walk over a section's tokens, from the last to the first.
class NumberWalk {
 public:
  // Buffer, analysis and work are held by reference and must outlive the walk. The three counters
  // start at their totals and run down as the walk moves left.
  NumberWalk(GuiPictureBuffer& buffer, const GuiSectionAnalysis& analysis, const WorkText& work,
             bool negative, GuiDateValue dateValue)
      : buffer_(buffer),
        analysis_(analysis),
        work_(work),
        negative_(negative),
        dateValue_(dateValue),
        integerLeft_(work.integer.size()),
        integerPlacesLeft_(analysis.integerPlaces),
        fractionPlacesLeft_(analysis.fractionPlaces) {}

  // Needs an analysis with a section. Going from right to left lines the digits up from the units,
  // so the number's length need not be known beforehand. False means the buffer is full.
  bool run() {
    const auto& tokens = analysis_.section->tokens;
    for (size_t i = tokens.size(); i-- > 0;) {
      if (!buffer_.roomForToken() || !step(i, tokens[i])) return false;
    }
    return finish();
  }

 private:
  bool isNegativeSection() const { return analysis_.role == GuiSectionRole::Negative; }
  // For these roles finish() adds no leftover digits, so a zero section holding only the literal
  // "none" gives "none" and not "0none".
  bool isZeroOrAbsent() const {
    return analysis_.role == GuiSectionRole::Zero || analysis_.role == GuiSectionRole::Absent;
  }

  // The 0 means no fill. For the value 5, "000" gives "005" and "@@@" gives two blanks and 5,
  // while "###" gives just "5".
  static char FillOf(LONG code) {
    return code == GUIPIC_ZERO ? '0' : code == GUIPIC_BLANK ? ' ' : 0;
  }

  // One integer character; with grouping a "," goes in front of every fourth, seventh ...
  bool putInteger(char c) {
    // The comma is written just before the next character, so none is left dangling at the front.
    // Fill characters count too: "0,000" with 5 gives "0,005".
    if (analysis_.grouping && integerWritten_ > 0 && integerWritten_ % 3 == 0 &&
        !buffer_.prepend(","))
      return false;
    ++integerWritten_;
    return buffer_.prepend(std::string_view(&c, 1));
  }

  bool putNextInteger(LONG code) {
    if (integerLeft_ > 0) return putInteger(work_.integer[--integerLeft_]);
    char fill = FillOf(code);
    return fill == 0 || putInteger(fill);
  }

  bool putRestOfIntegers() {
    while (integerLeft_ > 0)
      if (!putInteger(work_.integer[--integerLeft_])) return false;
    return true;
  }

  bool putSign(std::string_view sign) {
    signWritten_ = true;
    return buffer_.prepend(sign);
  }

  // The counter is the number of this place, counted from 1 after the point. For the fraction "5"
  // and two "0" places, place 2 has no digit and is filled with "0", then place 1 takes the "5",
  // giving "50".
  bool fractionPlace(LONG code) {
    size_t n = static_cast<size_t>(fractionPlacesLeft_--);
    char c = n >= 1 && n <= work_.fraction.size() ? work_.fraction[n - 1] : FillOf(code);
    if (c == 0) return true;
    fractionWritten_ = true;
    return buffer_.prepend(std::string_view(&c, 1));
  }

  // The leftmost place takes all digits still left, so "00" with 1234 puts 4 and then 123 instead
  // of cutting the number.
  bool integerPlace(LONG code) {
    bool leftmost = integerPlacesLeft_-- == 1;
    if (!leftmost) return putNextInteger(code);
    if (integerLeft_ == 0 ? !putNextInteger(code) : !putRestOfIntegers()) return false;
    // The automatic minus goes directly before the digits, inside any literal further left: "$0"
    // with -5 gives "$-5". A sign code in the section, or a section of its own for negatives,
    // suppresses it.
    if (negative_ && !signWritten_ && !isNegativeSection() && !analysis_.signCode)
      return putSign("-");
    return true;
  }

  bool step(size_t index, const GuiPictureToken& token) {
    LONG code = token.code;
    if (GuiPictureIsPlaceholder(code)) {
      if (analysis_.firstPoint && index > *analysis_.firstPoint) return fractionPlace(code);
      return integerPlace(code);
    }
    if (GuiPictureIsExponent(code)) {
      exponentWritten_ = true;
      return buffer_.prepend(work_.exponent);
    }
    // Once a date code is met, finish() adds neither leftover digits, nor a sign, nor an exponent.
    if (GuiPictureIsDateCode(code)) {
      dateMet_ = true;
      std::string text = GuiDateCodeText(code, dateValue_);
      if (text.size() <= buffer_.room()) buffer_.prepend(text);
      return true;
    }
    switch (code) {
      // The point appears only if a place to its right wrote something, so "0." with 5 gives "5".
      // Later points write nothing.
      case GUIPIC_POINT:
        if (analysis_.firstPoint && index == *analysis_.firstPoint && fractionWritten_)
          return buffer_.prepend(".");
        return true;
      case GUIPIC_SIGN:
        return putSign(negative_ ? "-" : "+");
      // A positive number gets no sign here, but the sign still counts as dealt with.
      case GUIPIC_MINUS:
        signWritten_ = true;
        return !negative_ || buffer_.prepend("-");
      case GUIPIC_LITERAL:
        return buffer_.prepend(token.literal);
      default:
        return true;
    }
  }

  // Adds what the tokens left over. In ".00" no integer place exists, so -12.5 has its 12 put in
  // front here and then the minus, giving "-12.50".
  bool finish() {
    if (!isZeroOrAbsent() && !dateMet_ && !putRestOfIntegers()) return false;
    if (negative_ && !signWritten_ && !isNegativeSection() && !dateMet_ && !buffer_.prepend("-"))
      return false;
    // An exponent without a code of its own goes to the end, the one place where the walk appends.
    // Leaving it out would change the number's size.
    if (!isZeroOrAbsent() && !dateMet_ && !work_.exponent.empty() && !exponentWritten_)
      return buffer_.append(work_.exponent);
    return true;
  }

  GuiPictureBuffer& buffer_;
  const GuiSectionAnalysis& analysis_;
  const WorkText& work_;
  bool negative_;
  GuiDateValue dateValue_;
  // Digits not yet taken; as they are taken from the end, it is also the index just past the next
  // one.
  size_t integerLeft_;
  LONG integerPlacesLeft_;
  LONG fractionPlacesLeft_;
  // Counts digits and fills but not the commas, which keeps the groups at three.
  LONG integerWritten_ = 0;
  bool fractionWritten_ = false;
  bool signWritten_ = false;
  bool exponentWritten_ = false;
  bool dateMet_ = false;
};

}  // namespace

// Clamps first because converting a long double beyond the range of double is undefined.
// Infinities become the largest finite double of their sign, and NaN passes through.
double GuiPictureToDouble(long double value) {
  if (std::isnan(value)) return static_cast<double>(value);
  if (value > DBL_MAX) return DBL_MAX;
  if (value < -DBL_MAX) return -DBL_MAX;
  return static_cast<double>(value);
}

// All or nothing: a piece that does not fit leaves the text unchanged.
bool GuiPictureBuffer::prepend(std::string_view piece) {
  if (piece.size() > room()) return false;
  text_.insert(0, piece);
  return true;
}

bool GuiPictureBuffer::append(std::string_view piece) {
  if (piece.size() > room()) return false;
  text_.append(piece);
  return true;
}

// Gathers in one pass what the layouts need. The result keeps a pointer to the section, which must
// outlive it; an empty section is treated like a missing one.
GuiSectionAnalysis GuiAnalyseSection(const GuiPictureSection* section, LONG kind,
                                     GuiSectionRole role) {
  GuiSectionAnalysis a;
  a.section = section != nullptr && !section->tokens.empty() ? section : nullptr;
  a.role = role;
  a.dateKind = kind == GUIFMT_KIND_DATE;
  a.decimal = kind == GUIFMT_KIND_DECIMAL;
  bool numberCodes = false;
  bool onlyDateCodes = true;
  LONG exponentCode = 0;
  for (size_t i = 0; i < a.tokenCount(); ++i) {
    LONG code = a.section->tokens[i].code;
    numberCodes = numberCodes || GuiPictureIsNumberCode(code);
    onlyDateCodes = onlyDateCodes && GuiPictureIsDateCode(code);
    // Must come before the count below: the first point of either kind splits the places, so
    // "0.00" has one integer and two fraction places. Further points do not move the split.
    if ((code == GUIPIC_POINT || code == GUIPIC_SILENTPOINT) && !a.firstPoint) a.firstPoint = i;
    if (GuiPictureIsPlaceholder(code)) ++(a.firstPoint ? a.fractionPlaces : a.integerPlaces);
    if (code == GUIPIC_GROUP) a.grouping = true;
    if (code == GUIPIC_SIGN || code == GUIPIC_MINUS) a.signCode = true;
    if (GuiPictureIsExponent(code)) {
      a.exponentCode = true;
      if (exponentCode == 0) exponentCode = code;
    }
  }
  a.dateLayout = a.dateKind && onlyDateCodes;
  if (a.decimal) {
    // Without number codes the places stay unset and the decimal is not rounded, which differs
    // from rounding to 0 places.
    if (numberCodes) a.roundPlaces = a.fractionPlaces;
    return a;
  }
  if (a.dateLayout) return a;
  if (!numberCodes) {
    a.printFormat = KindFormat(kind, onlyDateCodes);
    a.fixedPoint = a.printFormat.ends_with("Lf");
    return a;
  }
  LONG places =
      a.fractionPlaces < kMaxPrintedFractionPlaces ? a.fractionPlaces : kMaxPrintedFractionPlaces;
  // "0.00" gives "%-.2Lf", and with "E+" added "%-.2LE". The first exponent code decides the case
  // of the letter.
  a.printFormat = "%-." + std::to_string(places);
  if (exponentCode == GUIPIC_EXP_UPPER_MINUS || exponentCode == GUIPIC_EXP_UPPER_PLUS) {
    a.printFormat += "LE";
  } else if (exponentCode != 0) {
    a.printFormat += "Le";
  } else {
    a.printFormat += "Lf";
    a.fixedPoint = true;
  }
  return a;
}

bool GuiLayoutNumber(GuiPictureBuffer& buffer, const GuiSectionAnalysis& analysis,
                     long double value, const GuiDecimal* decimal) {
  std::string work;
  bool negative;
  GuiDateValue dateValue;
  if (analysis.decimal && decimal != nullptr) {
    GuiDecimal rounded(*decimal);
    if (analysis.roundPlaces) GuiDecimalRound(rounded, *analysis.roundPlaces);
    GuiHeapText text(GuiDecimalText(rounded));
    if (!text) throw std::bad_alloc();
    work = text.get();
    if (work.size() > 511) return false;
    // The sign is that of the unrounded value, so -0.001 counts as negative even when two places
    // round it to zero.
    negative = GuiDecimalLess(*decimal, GuiDecimalFromInt(0)) != 0;
    dateValue = GuiDecimalToDouble(*decimal);
  } else {
    // In fixed point a huge value would print hundreds of digits and a tiny one mostly zeros, so
    // both switch to 12 significant digits. Zero is excluded because it too lies below DBL_MIN.
    bool outOfRange = value != 0 && (std::fabs(value) < DBL_MIN || std::fabs(value) > DBL_MAX);
    work = PrintNumber(analysis.fixedPoint && outOfRange ? "%-.12Lg" : analysis.printFormat, value);
    negative = value < 0;
    dateValue = GuiPictureToDouble(value);
  }
  if (analysis.section == nullptr) return buffer.append(work);
  WorkText parts = ScanWorkText(work);
  return NumberWalk(buffer, analysis, parts, negative, dateValue).run();
}
