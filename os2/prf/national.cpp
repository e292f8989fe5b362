#include "prf/national.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "os2/dosproc.h"
#include "os2/host.h"

namespace os2::prf {

namespace {

// What the host locale says beyond COUNTRYINFO. A C locale answers as the United States,
// as the country information does.
struct TimeAndMeasure {
  std::string am = "AM";
  std::string pm = "PM";
  bool hourLeadingZero = false;
  bool metric = false;
};

bool IsCLocaleName(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.substr(0, 2) == "C.";
}

// Whether the first hour of a strftime form is written with two digits.
bool HourHasLeadingZero(std::string_view format) {
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    bool padded = true;
    std::size_t j = i + 1;
    for (; j < format.size() && std::strchr("-_0^#EO", format[j]); ++j)
      if (format[j] == '-' || format[j] == '_') padded = false;
    if (j >= format.size()) break;
    switch (format[j]) {
      case 'H':
      case 'I':
      case 'T':
      case 'R':
      case 'r':
        return padded;
      case 'k':
      case 'l':
        return false;
      case '%':
        i = j;
        break;
      default:
        break;
    }
  }
  return true;
}

TimeAndMeasure HostTimeAndMeasure() {
  TimeAndMeasure result;
  locale_t locale = ::newlocale(LC_TIME_MASK | LC_MEASUREMENT_MASK, "", nullptr);
  if (!locale) return result;
  if (!IsCLocaleName(::nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale))) {
    result.am = ::nl_langinfo_l(AM_STR, locale);
    result.pm = ::nl_langinfo_l(PM_STR, locale);
    result.hourLeadingZero = HourHasLeadingZero(::nl_langinfo_l(T_FMT, locale));
  }
  if (!IsCLocaleName(::nl_langinfo_l(_NL_LOCALE_NAME(LC_MEASUREMENT), locale)))
    result.metric = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale)[0] == 1;
  ::freelocale(locale);
  return result;
}

std::string Number(unsigned long value) { return std::to_string(value) + '\0'; }

std::string Text(std::string_view text) { return std::string(text) + '\0'; }

template <std::size_t N>
std::string Text(const char (&field)[N]) {
  return Text(std::string_view(field, ::strnlen(field, N)));
}

std::string Flag(bool on) { return Number(on ? 1 : 0); }

// The environment that names the host locale: the variables newlocale reads.
std::string LocaleEnvironment() {
  static constexpr const char* kNames[] = {
      "LC_ALL",      "LC_CTYPE", "LC_NUMERIC",     "LC_TIME", "LC_COLLATE", "LC_MONETARY",
      "LC_MESSAGES", "LC_PAPER", "LC_MEASUREMENT", "LANG",    "LOCPATH"};
  std::string out;
  for (const char* name : kNames) {
    const char* value = std::getenv(name);
    out.append(value != nullptr ? value : "\x01").push_back('\0');  // \x01: unset, not empty
  }
  return out;
}

std::vector<ProfileKey> HostNationalValues() {
  COUNTRYINFO country{};
  Os2HostCountry(&country);
  const TimeAndMeasure host = HostTimeAndMeasure();
  return {
      {"iCountry", Number(country.country)},
      {"iDate", Number(country.fsDateFmt)},
      {"iCurrency",
       Number(country.fsCurrencyFmt & 3)},  // bit 0: symbol after, bit 1: blank between
      {"iDigits", Number(country.cDecimalPlace)},
      {"iLzero", Flag(true)},
      {"iMeasure", Flag(!host.metric)},  // 0 metric, 1 inches
      {"iTime", Number(country.fsTimeFmt)},
      {"iTLzero", Flag(host.hourLeadingZero)},
      {"s1159", Text(host.am)},
      {"s2359", Text(host.pm)},
      {"sCurrency", Text(country.szCurrency)},
      {"sDate", Text(country.szDateSeparator)},
      {"sDecimal", Text(country.szDecimal)},
      {"sList", Text(country.szDataSeparator)},
      {"sThousand", Text(country.szThousandsSeparator)},
      {"sTime", Text(country.szTimeSeparator)},
  };
}

}  // namespace

// Loading the locale maps its files, which costs far more than a look into the profile:
// the values are worked out again only when the environment names another locale.
std::vector<ProfileKey> NationalDefaults() {
  struct Cache {
    std::mutex mutex;
    std::string environment;
    std::vector<ProfileKey> values;
    bool filled = false;
  };
  static auto* cache = new Cache;  // never destroyed: other threads may read at the end
  std::string environment = LocaleEnvironment();
  std::lock_guard lock(cache->mutex);
  if (!cache->filled || environment != cache->environment) {
    cache->values = HostNationalValues();
    cache->environment = std::move(environment);
    cache->filled = true;
  }
  return cache->values;
}

}  // namespace os2::prf
