// Country information from a host locale: the facts read from the locale's categories
// and their translation into OS/2's COUNTRYINFO.
#pragma once
#include <string>
#include <string_view>
#include "os2/dosproc.h"

namespace os2 {

// What a host locale says, one field per category that carries it. A category whose
// locale is C or POSIX (C.UTF-8 too) is marked: it answers the United States form.
struct LocaleFacts {
  std::string territory;  // "DE" of "de_DE.UTF-8"; "" when the name has none
  std::string codeset;    // "UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" ...
  bool timeIsC = true;
  std::string dateFormat;  // strftime form of the date ("%d.%m.%Y")
  std::string timeFormat;  // strftime form of the time ("%H:%M:%S")
  bool numericIsC = true;
  std::string decimal;    // radix character
  std::string thousands;  // grouping separator, may be ""
  bool monetaryIsC = true;
  std::string currency;  // local currency symbol
  int fractionDigits = 2;
  bool currencyPrecedes = true;
  bool currencySpaced = false;
};

// The facts of the host's locale (LC_ALL, else LC_<category>, else LANG).
LocaleFacts HostLocaleFacts();

// The country number (international telephone code) of a territory, 1 when unknown.
ULONG CountryNumber(std::string_view territory);

// The OS/2 code page of a host code set (1208 for UTF-8).
ULONG CodePage(std::string_view codeset);

// COUNTRYINFO of the facts.
COUNTRYINFO CountryFromLocale(const LocaleFacts& facts);

}  // namespace os2
