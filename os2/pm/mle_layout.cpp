// Line ends of import and export, and the rows of the multi-line entry field.
#include "mle_layout.h"

#include <algorithm>
#include <cmath>

#include "os2/pmentry.h"

namespace os2pm::mle {

namespace {

// MLFIE_NOTRANS passes bytes through as they are; every other format value exchanges CR LF.
bool Translates(ULONG format) { return format != MLFIE_NOTRANS; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Drops a CR only when an LF directly follows it. A lone CR stays, and so does one at the very end
// of the bytes, which Import needs to join a CR LF split between two calls: "a\r\nb\r" becomes
// "a\nb\r".
std::string ImportText(std::string_view bytes, ULONG format) {
  if (!Translates(format)) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// Adds one for each LF without a CR before it, by the same test as ExportText; the two must change
// together. "a\nb" gives 4.
size_t ExportLength(std::string_view text, ULONG format) {
  if (!Translates(format)) return text.size();
  size_t n = text.size();
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++n;
  return n;
}

std::string ExportText(std::string_view text, ULONG format) {
  if (!Translates(format)) return std::string(text);
  std::string out;
  out.reserve(ExportLength(text, format));
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Leaves at least one row, even for empty text, with starts in rising order as RowOf needs.
void Layout::Build(const std::string& text, const edit::FontWidths& fw, LONG wrapWidth,
                   LONG tabStop) {
  rows_.clear();
  widest_ = 0;
  size_t start = 0;
  while (true) {
    const size_t lineEnd = std::min(text.find('\n', start), text.size());
    // One line, broken into rows that fit.
    size_t rowStart = start;
    double x = 0;
    size_t lastBreak = std::string::npos;  // just after the last blank of the row
    for (size_t i = start; i < lineEnd; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      // A tab moves to the next multiple of tabStop: from 70 with stops of 64 to 128. A CR takes
      // no width.
      const double next = c == '\t' && tabStop > 0 ? (std::floor(x / tabStop) + 1) * tabStop
                          : c == '\r'              ? x
                                                   : x + fw.Advance(c);
      // Blanks may run past the width, so none starts a wrapped row. The test on rowStart keeps at
      // least one character on each row; without it a character wider than the field would loop
      // forever.
      if (wrapWidth > 0 && next > wrapWidth && !IsBlank(text[i]) && i > rowStart) {
        const size_t cut = lastBreak != std::string::npos ? lastBreak : i;
        rows_.push_back({rowStart, cut});
        widest_ = std::max(widest_, fw.XOf(std::string_view(text).substr(rowStart, cut - rowStart),
                                           cut - rowStart, tabStop));
        rowStart = cut;
        lastBreak = std::string::npos;
        // The characters between the cut and i move to the new row, so x starts at their width.
        x = fw.XOf(std::string_view(text).substr(rowStart, i - rowStart), i - rowStart, tabStop);
        --i;  // measure character i again on the new row
        continue;
      }
      x = next;
      if (IsBlank(text[i])) lastBreak = i + 1;
    }
    rows_.push_back({rowStart, lineEnd});
    widest_ = std::max(widest_, LONG(std::lround(x)));
    // A final LF does not end the loop here: one more empty row follows it, where the caret can
    // stand.
    if (lineEnd >= text.size()) break;
    start = lineEnd + 1;
  }
}

// Finds the first row that starts after pos and steps back one. An LF belongs to the row it ends,
// and a position past the text gives the last row.
size_t Layout::RowOf(size_t pos) const {
  auto it = std::upper_bound(rows_.begin(), rows_.end(), pos,
                             [](size_t p, const Row& r) { return p < r.start; });
  return it == rows_.begin() ? 0 : size_t(it - rows_.begin()) - 1;
}

}  // namespace os2pm::mle
