// The main list's lines from an archive listing, the totals, and the date settings they use.
#include "archiver/listing.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "app/globals.h"
#include "app/utilities.h"
#include "archiver/flavour.h"
#include "gui/decimal.h"
#include "gui/file.h"
#include "gui/profile.h"
#include "os2.h"

namespace {

constexpr LONG kRest = 0x7FFFFFFF;  // a length that reaches the end of every text
constexpr std::uint64_t kMaxSize = std::numeric_limits<std::uint64_t>::max();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::uint64_t SaturatedAdd(std::uint64_t a, std::uint64_t b) {
  return a > kMaxSize - b ? kMaxSize : a + b;
}

// The leading decimal digits of the text as a number; stops at the first other character
// and saturates instead of overflowing.
std::uint64_t LeadingNumber(std::string_view text) {
  std::uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (kMaxSize - digit) / 10) return kMaxSize;
    value = value * 10 + digit;
  }
  return value;
}

GuiString Blanks(LONG n) { return GuiRepeatChar(n, " "); }

GuiString NumberText(std::uint64_t value) { return GuiString(std::to_string(value)); }

// Appends the size columns 0-10 for a size read by fields: up to 9 digits right-aligned in
// 9 and two blanks; 10 digits and one blank; a larger size scaled to K, M, G, T or P (1024
// each) so that it still fits the 10 columns and the date keeps its column.
void AppendSizeColumns(std::string& out, std::uint64_t size) {
  std::string digits = std::to_string(size);
  if (digits.size() <= 9) {
    out.append(9 - digits.size(), ' ').append(digits).append("  ");
    return;
  }
  if (digits.size() > 10) {
    static constexpr char units[] = "KMGTP";
    std::uint64_t scaled = size;
    for (char unit : std::string_view(units)) {
      scaled /= 1024;
      digits = std::to_string(scaled) + unit;
      if (digits.size() <= 10) break;
    }
    out.append(10 - std::min<size_t>(digits.size(), 10), ' ');
  }
  out.append(digits).append(" ");
}

// The three two-digit date fields of a listing line, by meaning.
struct DateFields {
  GuiString year, month, day;
};

// Appends the date of the main-list line: the fields in the user's order, joined by the
// separator.
void AppendUserDate(std::string& out, std::string_view year, std::string_view month,
                    std::string_view day, const ListingFormat& format) {
  const std::string_view sep = format.dateSeparator.view();
  const auto join = [&](std::string_view a, std::string_view b, std::string_view c) {
    out.append(a).append(sep).append(b).append(sep).append(c);
  };
  switch (format.userDateOrder) {
    case kDateOrderMonthDayYear:
      return join(month, day, year);
    case kDateOrderDayMonthYear:
      return join(day, month, year);
    default:
      return join(year, month, day);
  }
}

GuiString UserDate(const DateFields& date, const ListingFormat& format) {
  std::string out;
  AppendUserDate(out, date.year.view(), date.month.view(), date.day.view(), format);
  return GuiString(out);
}

// The date fields of a line rebuilt by a column rule, from the places the listing
// country's date order puts them (the date starts at column 11).
DateFields CountryDateFields(const GuiString& rebuilt, LONG countryDateFormat) {
  const GuiString first = GuiMid(rebuilt, 11, 2);
  const GuiString second = GuiMid(rebuilt, 14, 2);
  const GuiString third = GuiMid(rebuilt, 17, 2);
  switch (countryDateFormat) {
    case kDateOrderMonthDayYear:
      return {third, first, second};
    case kDateOrderDayMonthYear:
      return {third, second, first};
    default:
      return {first, second, third};
  }
}

// The column rules of the listing layouts with fixed columns (0-based offsets).
GuiString PkzipColumns(const GuiString& line) {
  return GuiRight(GuiRTrim(Blanks(9) + GuiLeft(line, 9)), 9) + "  " + GuiMid(line, 31, 8) +
         GuiRight(GuiString("  ") + GuiMid(line, 39, 7), 8) + " " +
         GuiTrim(GuiMid(line, 47, kRest));
}

GuiString InfoZipBefore52Columns(const GuiString& line) {
  return GuiRight(GuiRTrim(Blanks(4) + GuiLeft(line, 26)), 26) + "  " +
         GuiTrim(GuiMid(line, 27, kRest));
}

GuiString InfoZip52Columns(const GuiString& line) {
  return GuiRight(GuiRTrim(Blanks(4) + GuiLeft(line, 9) + GuiMid(line, 23, 17)), 26) + "  " +
         GuiTrim(GuiMid(line, 41, kRest));
}

bool VersionBelow52(const GuiString& version) {
  const GuiDecimal number = GuiDecimalParse(version.isNothing() ? "" : version.text());
  return number < GuiDecimalParse("5.2");
}

// A line of UnZip 6.00's short listing, "%9s  %s %s   %s": the size (wider than 9 from
// 10^9 on), two blanks, YYYY-MM-DD, a blank, HH:MM, three blanks and the name as stored.
struct FieldLine {
  std::uint64_t size = 0;
  std::string_view year, month, day, time, name;
};

bool Matches(std::string_view text, std::string_view pattern) {
  if (text.size() < pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '9' ? !IsDigit(text[i]) : text[i] != pattern[i]) return false;
  }
  return true;
}

bool ReadFieldLine(std::string_view line, FieldLine& out) {
  size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos || !IsDigit(line[at])) return false;
  size_t end = at;
  while (end < line.size() && IsDigit(line[end])) ++end;
  out.size = LeadingNumber(line.substr(at));
  // "  9999-99-99 99:99   " and at least one character of the name.
  constexpr std::string_view pattern = "  9999-99-99 99:99   ";
  const std::string_view tail = line.substr(end);
  if (!Matches(tail, pattern) || tail.size() == pattern.size()) return false;
  out.year = tail.substr(4, 2);
  out.month = tail.substr(7, 2);
  out.day = tail.substr(10, 2);
  out.time = tail.substr(13, 5);
  out.name = tail.substr(pattern.size());
  return true;
}

// The main-list line of a field line, built in the scratch text (kept between lines, so
// a long listing builds each line without a new buffer).
GuiString FieldLineText(const FieldLine& field, const ListingFormat& format, std::string& text) {
  text.clear();
  AppendSizeColumns(text, field.size);
  AppendUserDate(text, field.year, field.month, field.day, format);
  text.append("  ").append(field.time).append("  ").append(field.name);
  return GuiString(text);
}

// The length of the text without its leading and trailing blanks.
size_t TrimmedLength(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? 0 : text.find_last_not_of(' ') - first + 1;
}

GuiString NationalEntry(const char* key) {
  GuiString value;
  GuiProfileReadList(HINI_USERPROFILE, "PM_National", key, &value, 1);
  return value;
}

// MainListLineFromListing on the line's bytes; a line of the field layout is built in the
// scratch text, which a long listing keeps from line to line.
bool LineOfListing(std::string_view line, const ListingFormat& format, MainListLine& out,
                   std::string& scratch) {
  if (TrimmedLength(line) < 10) return false;
  FieldLine field;
  if (!format.pkzip && ReadFieldLine(line, field)) {
    out.text = FieldLineText(field, format, scratch);
    out.size = field.size;
    return true;
  }
  const GuiString listingLine(line);
  const GuiString rebuilt = format.pkzip ? PkzipColumns(listingLine)
                            : VersionBelow52(format.unzipVersion)
                                ? InfoZipBefore52Columns(listingLine)
                                : InfoZip52Columns(listingLine);
  const DateFields date = CountryDateFields(rebuilt, format.countryDateFormat);
  // The whole rest of the line is kept: a long member name is never cut.
  out.text = GuiLeft(rebuilt, 11) + UserDate(date, format) + GuiMid(rebuilt, 19, kRest);
  out.size = LeadingNumber(GuiTrim(GuiLeft(out.text, 10)).view());
  return true;
}

}  // namespace

LONG QueryCountryDateFormat() {
  COUNTRYCODE code{0, 0};
  COUNTRYINFO info{};
  ULONG actual = 0;
  if (DosQueryCtryInfo(sizeof info, &code, &info, &actual) != NO_ERROR) return -1;
  return static_cast<LONG>(info.fsDateFmt);
}

LONG UserDateOrder(const GuiString& iDate) {
  const std::string_view value = iDate.view();
  if (value == "0") return kDateOrderMonthDayYear;
  if (value == "1") return kDateOrderDayMonthYear;
  return kDateOrderYearMonthDay;
}

LONG UserDateOrder() { return UserDateOrder(NationalEntry("iDate")); }

GuiString UserDateSeparator(const GuiString& sDate) {
  return GuiLen(sDate) > 0 ? GuiLeft(sDate, 1) : GuiString("-");
}

ListingFormat CurrentListingFormat() {
  ListingFormat format;
  format.pkzip = UnZipProgramIsPKZIP();
  format.unzipVersion = UnZipVersion;
  format.countryDateFormat = QueryCountryDateFormat();
  format.userDateOrder = UserDateOrder(NationalEntry("iDate"));
  format.dateSeparator = UserDateSeparator(NationalEntry("sDate"));
  return format;
}

bool MainListLineFromListing(const GuiString& listingLine, const ListingFormat& format,
                             MainListLine& out) {
  std::string scratch;
  return LineOfListing(listingLine.view(), format, out, scratch);
}

void MainListingReader::Feed(std::string_view bytes) {
  for (size_t end; (end = bytes.find('\n')) != std::string_view::npos;
       bytes.remove_prefix(end + 1)) {
    if (pending_.empty()) {
      Line(bytes.substr(0, end));
    } else {
      pending_.append(bytes.substr(0, end));
      Line(std::string_view(pending_));
      pending_.clear();
    }
  }
  pending_.append(bytes);
}

MainListing MainListingReader::Finish(bool readError) {
  listing_.endsWithLineEnd = pending_.empty() && !readError;
  if (!readError && !pending_.empty()) Take(std::string_view(pending_));
  pending_.clear();
  return std::move(listing_);
}

// A line that ended with a line feed; a carriage return just before it is no part of it.
void MainListingReader::Line(std::string_view text) {
  ++listing_.fileLines;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  Take(text);
}

void MainListingReader::Take(std::string_view bytes) {
  // A line holds text up to its first NUL byte, as the line statement keeps it.
  if (!LineOfListing(bytes.substr(0, bytes.find('\0')), format_, line_, scratch_)) return;
  listing_.lines.push_back(std::move(line_.text));
  listing_.sizes.push_back(line_.size);
  listing_.totalBytes = SaturatedAdd(listing_.totalBytes, line_.size);
}

GuiFileErrorCode ReadMainListing(const GuiString& listingFile, const ListingFormat& format,
                                 MainListing& out) {
  out = MainListing{};
  GuiFile* file = nullptr;
  const GuiFileErrorCode rc = GuiFileOpen(listingFile, GuiFileModeRead | GuiFileModeBinary, &file);
  if (rc != GuiFileOk) return rc;
  MainListingReader reader(format);
  std::vector<char> block(1 << 18);
  for (size_t count = block.size(); count == block.size();) {
    count = std::fread(block.data(), 1, block.size(), file->stream);
    reader.Feed(std::string_view(block.data(), count));
  }
  out = reader.Finish(std::ferror(file->stream) != 0);
  GuiFileClose(file);
  return GuiFileOk;
}

GuiString ListingTotalsText(const MainListing& listing) {
  if (listing.count() == 0) return "";
  return GuiString("(") + NumberText(listing.totalBytes) + " bytes in " + GuiStr(listing.count()) +
         " files/dirs)";
}

GuiString ArchiveSummaryText(const GuiString& archive, const MainListing& listing) {
  if (listing.count() == 0) return "";
  const LONGLONG size = QueryFileSize(archive);
  return GuiString("(") + NumberText(static_cast<std::uint64_t>(size < 0 ? 0 : size)) + " bytes, " +
         QueryFileDateTime(archive) + ")";
}
