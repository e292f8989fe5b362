// What the multi-line entry field's files share: the record of an MLE window (its
// editing is the shared edit controller's, over rows of the layout), its geometry and
// scrolling, painting, and the MLM_ messages.
#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "dialog.h"
#include "edit_controller.h"
#include "mle_layout.h"
#include "os2/pmctls.h"

namespace os2pm::mle {

constexpr LONG kBorder = 2;           // the sunken frame of MLS_BORDER
constexpr LONG kPadding = 2;          // between the frame and the text
constexpr LONG kDefaultTabStop = 64;  // pels

constexpr edit::Codes kCodes{MLN_CHANGE, MLN_SETFOCUS, MLN_KILLFOCUS, 0, MLN_CLPBDFAIL};

// The private record of an MLE window; mle.cpp gives the controller its lines.
struct MleState : edit::Controller {
  explicit MleState(HWND hwnd) : Controller(hwnd, kCodes) {}

  Layout layout;
  bool layoutDirty = true;
  LONG layoutWidth = -1;  // the wrap width the layout was built for
  ULONG format = MLFIE_CFTEXT;
  char* ieBuffer = nullptr;  // the program's import and export buffer
  ULONG ieSize = 0;
  size_t firstRow = 0;
  LONG xOffset = 0;  // pels scrolled to the left
  bool wrap = false;
  LONG goalX = -1;  // the x that Up and Down keep to
  LONG tabStop = kDefaultTabStop;
  LONG textColor = SYSCLR_WINDOWTEXT;  // colour indexes of MLM_SETTEXTCOLOR and MLM_SETBACKCOLOR
  LONG backColor = SYSCLR_ENTRYFIELD;
  int refreshOff = 0;  // MLM_DISABLEREFRESH without its MLM_ENABLEREFRESH yet
  HWND vscroll = NULLHANDLE;
  HWND hscroll = NULLHANDLE;

  bool ReadOnly() const override { return (StyleOf(hwnd()) & MLS_READONLY) != 0; }
  void ShowCaret() override;
  void Redraw() override;

 protected:
  bool Multiline() const override { return true; }
  bool TabTypes() const override { return (StyleOf(hwnd()) & MLS_IGNORETAB) == 0; }
  size_t LineStart(size_t pos) override;
  size_t LineEnd(size_t pos) override;
  bool MoveLines(const edit::Key& k) override;
  size_t IndexAt(POINTL pt) override;
  bool Overflow(size_t missing) override;
  std::optional<std::string> ToClipboard(std::string_view selected) const override;
  std::string FromClipboard(std::string text) const override;
  void Rewound() override;
  void TextChanged() override;
  void CaretMoved() override { goalX = -1; }
};

std::shared_ptr<MleState> State(HWND hwnd);

// mle_view.cpp: geometry, scrolling and painting.
std::shared_ptr<const edit::FontWidths> Widths(HWND hwnd);
// The part inside the frame and the scroll bars, and the text's part of it.
RECTL ClientRect(HWND hwnd, const MleState& m);
RECTL TextRect(HWND hwnd, const MleState& m);
LONG RowHeight(HWND hwnd);
size_t VisibleRows(HWND hwnd, const MleState& m);
// The rows, built again when the text or the wrap width changed.
const Layout& LayoutOf(HWND hwnd, MleState& m);
std::string_view RowText(const MleState& m, const Row& row);
void UpdateScrollBars(HWND hwnd, MleState& m);
// Scrolls to a first row and an x offset (clamped); MLN_VSCROLL or MLN_HSCROLL when it moved.
void ScrollTo(HWND hwnd, MleState& m, size_t firstRow, LONG xOffset);
// The caret's place in window coordinates: its x and the bottom of its row.
POINTL CaretPoint(HWND hwnd, MleState& m);
// The character on a row nearest to x (window coordinates).
size_t IndexOnRow(HWND hwnd, MleState& m, size_t row, LONG x);
// WM_VSCROLL and WM_HSCROLL from the field's own scroll bars.
MRESULT ScrollCommand(HWND hwnd, MleState& m, bool vertical, MPARAM mp2);
void CreateScrollBars(HWND hwnd, MleState& m, ULONG style);
void PlaceScrollBars(HWND hwnd, const MleState& m);
void Paint(HWND hwnd);

// mle_messages.cpp: the MLM_ messages.
MRESULT Message(HWND hwnd, MleState& m, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace os2pm::mle
