// Country information (DosQueryCtryInfo, Os2HostCountry) from the host locale.
#include "dos/country.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "os2.h"
#include "os2/host.h"

namespace os2 {
namespace {

bool IsCLocaleName(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
}

// The locale name the host gives a category, by the POSIX order of the variables.
std::string CategoryName(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "C";
}

// "de_DE.UTF-8@euro" -> "DE".
std::string TerritoryOf(std::string_view name) {
  size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return {};
  std::string_view rest = name.substr(underscore + 1);
  size_t end = rest.find_first_of(".@");
  std::string territory(rest.substr(0, end));
  for (char& c : territory) c = char(std::toupper((unsigned char)c));
  return territory;
}

// A locale of one category; nullptr when the host has no such locale installed.
class CategoryLocale {
 public:
  CategoryLocale(int mask, const std::string& name)
      : locale_(IsCLocaleName(name) ? nullptr : ::newlocale(mask, name.c_str(), nullptr)) {}
  ~CategoryLocale() {
    if (locale_) ::freelocale(locale_);
  }
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;

  bool IsC() const { return locale_ == nullptr; }
  std::string Text(nl_item item) const { return locale_ ? ::nl_langinfo_l(item, locale_) : ""; }
  int Number(nl_item item) const {
    const char* value = locale_ ? ::nl_langinfo_l(item, locale_) : nullptr;
    return value ? (unsigned char)value[0] : 0;
  }

 private:
  locale_t locale_;
};

enum class Field { Day, Month, Year, Hour12, Hour24, Other };

Field FieldOf(char conversion) {
  switch (conversion) {
    case 'd':
    case 'e':
      return Field::Day;
    case 'm':
    case 'b':
    case 'B':
    case 'h':
      return Field::Month;
    case 'y':
    case 'Y':
      return Field::Year;
    case 'I':
    case 'l':
      return Field::Hour12;
    case 'H':
    case 'k':
      return Field::Hour24;
    default:
      return Field::Other;
  }
}

// The strftime form with its composite conversions written out.
std::string Expand(std::string_view format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    char c = format[++i];
    switch (c) {
      case 'D':
        out += "%m/%d/%y";
        break;
      case 'F':
        out += "%Y-%m-%d";
        break;
      case 'T':
        out += "%H:%M:%S";
        break;
      case 'R':
        out += "%H:%M";
        break;
      case 'r':
        out += "%I:%M:%S %p";
        break;
      default:
        out += '%';
        out += c;
    }
  }
  return out;
}

// One piece of a strftime form: a conversion, or the literal text after it.
struct Piece {
  Field field;
  std::string literalAfter;
};

std::vector<Piece> Pieces(std::string_view format) {
  std::string expanded = Expand(format);
  std::vector<Piece> pieces;
  for (size_t i = 0; i < expanded.size();) {
    if (expanded[i] != '%') {
      if (!pieces.empty()) pieces.back().literalAfter += expanded[i];
      ++i;
      continue;
    }
    ++i;
    while (i < expanded.size() && std::strchr("-_0^#EO123456789", expanded[i])) ++i;
    if (i >= expanded.size()) break;
    pieces.push_back({FieldOf(expanded[i]), ""});
    ++i;
  }
  return pieces;
}

// The first character of a separator when it is plain ASCII.
std::optional<char> AsciiSeparator(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned char c = (unsigned char)text[0];
  if (c < 0x20 || c >= 0x7F) return std::nullopt;
  return char(c);
}

void SetText(char* dest, size_t size, std::string_view text) {
  std::memset(dest, 0, size);
  size_t n = std::min(text.size(), size - 1);
  // Never cut a UTF-8 sequence in half.
  while (n > 0 && n < text.size() && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
  std::memcpy(dest, text.data(), n);
}

void SetDate(COUNTRYINFO& info, const std::string& format) {
  std::vector<Piece> pieces = Pieces(format);
  std::vector<size_t> dateFields;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Field f = pieces[i].field;
    if (f == Field::Day || f == Field::Month || f == Field::Year) dateFields.push_back(i);
  }
  if (dateFields.size() < 2) return;
  Field first = pieces[dateFields[0]].field;
  info.fsDateFmt = first == Field::Year ? 2 : first == Field::Day ? 1 : 0;
  static const char fallback[] = {'/', '.', '-'};
  char separator =
      AsciiSeparator(pieces[dateFields[0]].literalAfter).value_or(fallback[info.fsDateFmt]);
  SetText(info.szDateSeparator, sizeof info.szDateSeparator, std::string(1, separator));
}

void SetTime(COUNTRYINFO& info, const std::string& format) {
  for (const Piece& piece : Pieces(format)) {
    if (piece.field != Field::Hour12 && piece.field != Field::Hour24) continue;
    info.fsTimeFmt = piece.field == Field::Hour24 ? 1 : 0;
    char separator = AsciiSeparator(piece.literalAfter).value_or(':');
    SetText(info.szTimeSeparator, sizeof info.szTimeSeparator, std::string(1, separator));
    return;
  }
}

COUNTRYINFO UnitedStates() {
  COUNTRYINFO info{};
  info.country = 1;
  info.codepage = 437;
  info.fsDateFmt = 0;
  SetText(info.szCurrency, sizeof info.szCurrency, "$");
  SetText(info.szThousandsSeparator, sizeof info.szThousandsSeparator, ",");
  SetText(info.szDecimal, sizeof info.szDecimal, ".");
  SetText(info.szDateSeparator, sizeof info.szDateSeparator, "/");
  SetText(info.szTimeSeparator, sizeof info.szTimeSeparator, ":");
  info.fsCurrencyFmt = 0;
  info.cDecimalPlace = 2;
  info.fsTimeFmt = 0;
  SetText(info.szDataSeparator, sizeof info.szDataSeparator, ",");
  return info;
}

}  // namespace

ULONG CountryNumber(std::string_view territory) {
  static constexpr std::pair<std::string_view, ULONG> kCodes[] = {
      {"US", 1},   {"CA", 2},   {"RU", 7},   {"EG", 20},  {"ZA", 27},  {"GR", 30},  {"NL", 31},
      {"BE", 32},  {"FR", 33},  {"ES", 34},  {"HU", 36},  {"IT", 39},  {"RO", 40},  {"CH", 41},
      {"CZ", 42},  {"SK", 42},  {"AT", 43},  {"GB", 44},  {"DK", 45},  {"SE", 46},  {"NO", 47},
      {"PL", 48},  {"DE", 49},  {"MX", 52},  {"AR", 54},  {"BR", 55},  {"CL", 56},  {"CO", 57},
      {"MY", 60},  {"AU", 61},  {"ID", 62},  {"PH", 63},  {"NZ", 64},  {"SG", 65},  {"TH", 66},
      {"JP", 81},  {"KR", 82},  {"CN", 86},  {"TR", 90},  {"IN", 91},  {"PT", 351}, {"LU", 352},
      {"IE", 353}, {"IS", 354}, {"FI", 358}, {"BG", 359}, {"LT", 370}, {"LV", 371}, {"EE", 372},
      {"UA", 380}, {"HR", 385}, {"SI", 386}, {"HK", 852}, {"TW", 886}, {"IL", 972},
  };
  for (const auto& [name, code] : kCodes) {
    if (name == territory) return code;
  }
  return 1;
}

ULONG CodePage(std::string_view codeset) {
  static constexpr std::pair<std::string_view, ULONG> kPages[] = {
      {"UTF-8", 1208},         {"ISO-8859-1", 819}, {"ISO-8859-2", 912},  {"ISO-8859-5", 915},
      {"ISO-8859-7", 813},     {"ISO-8859-9", 920}, {"ISO-8859-15", 923}, {"CP1252", 1252},
      {"ANSI_X3.4-1968", 437}, {"KOI8-R", 878},     {"EUC-JP", 954},      {"SHIFT_JIS", 943},
  };
  for (const auto& [name, page] : kPages) {
    if (name == codeset) return page;
  }
  return 850;
}

COUNTRYINFO CountryFromLocale(const LocaleFacts& facts) {
  COUNTRYINFO info = UnitedStates();
  info.country = facts.territory.empty() ? 1 : CountryNumber(facts.territory);
  info.codepage = CodePage(facts.codeset);
  if (!facts.timeIsC) {
    SetDate(info, facts.dateFormat);
    SetTime(info, facts.timeFormat);
  }
  if (!facts.numericIsC) {
    char decimal = AsciiSeparator(facts.decimal).value_or('.');
    SetText(info.szDecimal, sizeof info.szDecimal, std::string(1, decimal));
    std::string thousands;
    if (!facts.thousands.empty())
      thousands = std::string(1, AsciiSeparator(facts.thousands).value_or(' '));
    SetText(info.szThousandsSeparator, sizeof info.szThousandsSeparator, thousands);
    SetText(info.szDataSeparator, sizeof info.szDataSeparator, decimal == ',' ? ";" : ",");
  }
  if (!facts.monetaryIsC) {
    SetText(info.szCurrency, sizeof info.szCurrency, facts.currency);
    info.fsCurrencyFmt = UCHAR((facts.currencyPrecedes ? 0 : 1) | (facts.currencySpaced ? 2 : 0));
    info.cDecimalPlace = UCHAR(std::clamp(facts.fractionDigits, 0, 9));
  }
  return info;
}

LocaleFacts HostLocaleFacts() {
  LocaleFacts facts;
  std::string timeName = CategoryName("LC_TIME");

  std::string ctypeName = CategoryName("LC_CTYPE");
  CategoryLocale ctype(LC_CTYPE_MASK, ctypeName);
  if (!ctype.IsC()) {
    facts.codeset = ctype.Text(CODESET);
  } else {
    bool utf8 =
        ctypeName.find("UTF-8") != std::string::npos || ctypeName.find("utf8") != std::string::npos;
    facts.codeset = utf8 ? "UTF-8" : "ANSI_X3.4-1968";
  }

  CategoryLocale time(LC_TIME_MASK, timeName);
  facts.timeIsC = time.IsC();
  if (!time.IsC()) facts.territory = TerritoryOf(timeName);
  facts.dateFormat = time.Text(D_FMT);
  facts.timeFormat = time.Text(T_FMT);

  CategoryLocale numeric(LC_NUMERIC_MASK, CategoryName("LC_NUMERIC"));
  facts.numericIsC = numeric.IsC();
  facts.decimal = numeric.Text(RADIXCHAR);
  facts.thousands = numeric.Text(THOUSEP);

  CategoryLocale monetary(LC_MONETARY_MASK, CategoryName("LC_MONETARY"));
  facts.monetaryIsC = monetary.IsC();
  facts.currency = monetary.Text(__CURRENCY_SYMBOL);
  int digits = monetary.Number(__FRAC_DIGITS);
  facts.fractionDigits = digits == CHAR_MAX || digits == 255 ? 2 : digits;
  facts.currencyPrecedes = monetary.Number(__P_CS_PRECEDES) != 0;
  facts.currencySpaced = monetary.Number(__P_SEP_BY_SPACE) == 1;
  return facts;
}

}  // namespace os2

void Os2HostCountry(COUNTRYINFO* info) {
  if (info) *info = os2::CountryFromLocale(os2::HostLocaleFacts());
}

APIRET DosQueryCtryInfo(ULONG cb, PCOUNTRYCODE pcc, PCOUNTRYINFO pci, PULONG pcbActual) {
  if (!pcc || !pci || !pcbActual) return ERROR_INVALID_PARAMETER;
  COUNTRYINFO info;
  Os2HostCountry(&info);
  if (pcc->country != 0 && pcc->country != info.country) return ERROR_NLS_NO_CTRY_CODE;
  if (pcc->codepage != 0 && pcc->codepage != info.codepage) return ERROR_NLS_NO_CTRY_CODE;
  ULONG n = std::min<ULONG>(cb, sizeof info);
  std::memcpy(pci, &info, n);
  *pcbActual = n;
  return NO_ERROR;
}
