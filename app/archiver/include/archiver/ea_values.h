// The raw values of extended attributes and the comment text's markers: what reading and
// writing the comment attributes share. A value is the attribute's typed bytes (a 16-bit
// little-endian type first), as DosQueryPathInfo and DosSetPathInfo move them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/string.h"
#include "os2.h"

using EaBytes = std::vector<unsigned char>;

// The markers that open the four sections of the comment text.
inline constexpr std::string_view kSubjectMarker = "Subject:  ";
inline constexpr std::string_view kKeyPhrasesMarker = "Key Phrases:  ";
inline constexpr std::string_view kCommentsMarker = "Comments:  ";
inline constexpr std::string_view kHistoryMarker = "History:  ";
// The most one attribute value holds: its length is a 16-bit number.
inline constexpr size_t kMaxEaValueLength = 0xFFFF;

void PutEaWord(EaBytes& out, size_t at, USHORT word);
// The word at that offset, or nothing when the value ends before it.
std::optional<USHORT> EaWordAt(const EaBytes& in, size_t at);

// Blanks (only) removed at both ends.
std::string_view TrimBlanks(std::string_view s);

// The stored value of one attribute of the file (empty when absent): NO_ERROR or the
// layer's code; ERROR_EA_LIST_INCONSISTENT when the answer does not hold together.
APIRET QueryEaValue(const GuiString& file, std::string_view name, EaBytes& value);
// Writes one attribute whole (an empty value removes it): NO_ERROR or the layer's code;
// ERROR_EAS_DIDNT_FIT for a value beyond a 16-bit length.
APIRET SetEaValue(const GuiString& file, std::string_view name, const EaBytes& value);
// The names of every attribute the file holds, in the order the layer lists them.
APIRET ListEaNames(const GuiString& file, std::vector<std::string>& names);
