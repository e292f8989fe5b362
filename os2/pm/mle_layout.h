// The text model of the multi-line entry field beside its window: line-end conversion for
// import and export, and the rows the text is shown in (lines, broken at the width when
// words wrap), indexed so that finding the row of a character is a binary search.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "edit_text.h"

namespace os2pm::mle {

// The text is kept with LF line ends. CF_TEXT and the Windows format exchange CR LF (a lone
// LF is taken as a line end too); no translation exchanges every byte as it stands.
std::string ImportText(std::string_view bytes, ULONG format);
std::string ExportText(std::string_view text, ULONG format);
// The length ExportText would give, without building it.
size_t ExportLength(std::string_view text, ULONG format);

struct Row {
  size_t start;
  size_t end;  // the row's last character + 1, before its LF
};

class Layout {
 public:
  // Breaks the text into rows: at every LF and, with wrapWidth > 0, after the last blank
  // that lets a row fit (inside a word longer than the width when there is none).
  void Build(const std::string& text, const edit::FontWidths& fw, LONG wrapWidth, LONG tabStop);
  const std::vector<Row>& rows() const { return rows_; }
  size_t count() const { return rows_.size(); }
  // The row that shows character pos (a position at a wrap belongs to the row it starts).
  size_t RowOf(size_t pos) const;
  // The widest row in pels.
  LONG widest() const { return widest_; }

 private:
  std::vector<Row> rows_{{0, 0}};
  LONG widest_ = 0;
};

}  // namespace os2pm::mle
