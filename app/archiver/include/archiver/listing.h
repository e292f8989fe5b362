// The main list's lines from an archive listing. Every member line, whatever archiver and
// version wrote it, becomes one line of a single fixed-column layout:
//   columns 0-9   the member size, right-aligned (a size of up to 9 digits leaves column 9
//                 blank; 10 digits fill it; larger sizes are shown scaled, see below)
//   column 10     a blank
//   columns 11-18 the date: three two-digit fields in the user's order, joined by one
//                 separator character
//   columns 19-27 the time, right-aligned, and separating blanks
//   column 28 on  the member name
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/file.h"
#include "gui/string.h"
#include "os2.h"

// Column where the member name starts in every main-list line.
inline constexpr LONG kMainListNameColumn = 28;
// Column where the date starts in every main-list line, and its width.
inline constexpr LONG kMainListDateColumn = 11;
inline constexpr LONG kMainListDateWidth = 8;

// Date orders, as the country information and "iDate" give them.
inline constexpr LONG kDateOrderMonthDayYear = 0;
inline constexpr LONG kDateOrderDayMonthYear = 1;
inline constexpr LONG kDateOrderYearMonthDay = 2;

// The date order of the system country (DosQueryCtryInfo for the default country and
// code page): 0 month-day-year, 1 day-month-year, 2 year-month-day; -1 when the call fails.
LONG QueryCountryDateFormat();

// The user's date order from "iDate" of "PM_National" in the user profile: "0" gives 0,
// "1" gives 1, any other value and a missing entry give 2 (year first). The list and the
// sort both read it here, so they always agree.
LONG UserDateOrder(const GuiString& iDate);
LONG UserDateOrder();

// The separator character of the main list's date from "sDate": its first character, or
// "-" when the entry is missing or empty, so the date always takes 8 columns.
GuiString UserDateSeparator(const GuiString& sDate);

// Everything the line rules need to know, read once per listing.
struct ListingFormat {
  bool pkzip = false;           // the listing came from a PKZIP program
  GuiString unzipVersion;       // UnZipVersion: picks the Info-ZIP column rule
  LONG countryDateFormat = -1;  // where the listing's own date fields stand
  LONG userDateOrder = kDateOrderYearMonthDay;
  GuiString dateSeparator = "-";
};

// The format for the configured UnZip program, its version, the country and the user
// profile's "PM_National" entries.
ListingFormat CurrentListingFormat();

// One main-list line and the member size it stands for.
struct MainListLine {
  GuiString text;
  std::uint64_t size = 0;
};

// Turns one listing line into a main-list line. False for a line that is no member line:
// one whose trimmed length is below 10. With Info-ZIP, a line in the layout of
// UnZip 6.00 (size, blanks, YYYY-MM-DD, a blank, HH:MM, three blanks, name) is read by its
// fields and its name kept exactly as listed; other lines take the column rule of their
// layout (PKZIP, Info-ZIP before 5.2, Info-ZIP from 5.2 on).
bool MainListLineFromListing(const GuiString& listingLine, const ListingFormat& format,
                             MainListLine& out);

// A listing turned into the main list's lines, with the byte total and the count.
struct MainListing {
  std::vector<GuiString> lines;
  std::vector<std::uint64_t> sizes;  // each line's exact member size, in the lines' order
  std::uint64_t totalBytes = 0;      // saturates at the largest 64-bit value
  LONGLONG fileLines = 0;            // the line feeds of the file, member lines or not
  bool endsWithLineEnd = true;       // the file's last byte ends a line (an empty file counts)
  LONG count() const { return static_cast<LONG>(lines.size()); }
};

// Turns a listing's bytes, handed over in pieces of any size as they come, into the main
// list's lines, read as GuiFileLineInput reads a text file: each line up to a line feed,
// which is not kept, nor a carriage return just before it; a last line without one is taken
// when it is not empty. Every line of the file is counted, member line or not.
class MainListingReader {
 public:
  explicit MainListingReader(const ListingFormat& format) : format_(format) {}
  // Takes the next bytes of the listing.
  void Feed(std::string_view bytes);
  // The listing once its bytes have ended; after a read error the line begun is dropped, as
  // the line statement drops it, and the file counts as not ending a line.
  MainListing Finish(bool readError = false);

 private:
  void Line(std::string_view text);
  void Take(std::string_view bytes);
  ListingFormat format_;
  MainListing listing_;
  MainListLine line_;
  std::string scratch_, pending_;
};

// Reads the listing file into the main list's lines with a MainListingReader. GuiFileOk, or
// the file code when the listing cannot be opened (nothing is read then).
GuiFileErrorCode ReadMainListing(const GuiString& listingFile, const ListingFormat& format,
                                 MainListing& out);

// The totals text: "(" total " bytes in " count " files/dirs)"; "" for an empty listing.
GuiString ListingTotalsText(const MainListing& listing);

// The archive's summary: "(" size " bytes, " last-write date and time in the user's
// format ")"; "" for an empty listing, as the totals.
GuiString ArchiveSummaryText(const GuiString& archive, const MainListing& listing);
