// Country information from arbitrary locale texts: every field of the answer stays a
// terminated text of its size and the orders stay in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/country.h"

namespace {

// The next NUL-separated piece of the input.
std::string Take(const uint8_t*& data, size_t& size) {
  const void* nul = std::memchr(data, 0, size);
  size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
  std::string piece(reinterpret_cast<const char*>(data), n);
  size_t used = nul ? n + 1 : n;
  data += used;
  size -= used;
  return piece;
}

template <size_t N>
void CheckText(const char (&text)[N]) {
  if (std::memchr(text, 0, N) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  os2::LocaleFacts facts;
  facts.timeIsC = facts.numericIsC = facts.monetaryIsC = false;
  facts.territory = Take(data, size);
  facts.codeset = Take(data, size);
  facts.dateFormat = Take(data, size);
  facts.timeFormat = Take(data, size);
  facts.decimal = Take(data, size);
  facts.thousands = Take(data, size);
  facts.currency = Take(data, size);
  facts.fractionDigits = size > 0 ? int(data[0]) - 128 : 2;
  COUNTRYINFO info = os2::CountryFromLocale(facts);
  CheckText(info.szCurrency);
  CheckText(info.szThousandsSeparator);
  CheckText(info.szDecimal);
  CheckText(info.szDateSeparator);
  CheckText(info.szTimeSeparator);
  CheckText(info.szDataSeparator);
  if (info.fsDateFmt > 2 || info.fsTimeFmt > 1 || info.cDecimalPlace > 9) std::abort();
  return 0;
}
