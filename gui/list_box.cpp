// "GUILISTBOX" and "GUICOMBOBOX": the window system's list box and combination box with
// the runtime layer on top. Both answer the item count, the first selected item and the
// top index as properties 15 to 17; the list box also answers its first selected item's
// text as property 10, where the combination box keeps the common window text.
#include "gui/events.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/std_controls.h"

namespace {

struct ListClass {
  GuiStdClass cls;
  PFNWP procedure;
  PCSZ kind;
  bool selectedTextProperty;
};

MRESULT Query(HWND window, ULONG message, LONG first) noexcept {
  return WinSendMsg(window, message, MPFROMLONG(first), MPVOID);
}

// The class's own property answers; false for the numbers that go on to GuiControlProc.
bool OwnProperty(const ListClass& c, HWND window, ULONG message, USHORT property, MPARAM second,
                 MRESULT& result) noexcept {
  if (message == WM_GUISETPROPERTY) {
    if (property != GUIPROP_LISTTOP) return false;
    // The whole value: the main list scrolls past item 65,535 too.
    result = WinSendMsg(window, LM_SETTOPINDEX, MPFROMLONG(LONGFROMMP(second)), MPVOID);
    return true;
  }
  switch (property) {
    case GUIPROP_TEXT: {
      if (!c.selectedTextProperty) return false;
      const auto selected =
          static_cast<LONG>(LONGFROMMR(Query(window, LM_QUERYSELECTION, LIT_FIRST)));
      // A heap text the property statement frees; with no selection the length query
      // fails and the answer is null.
      result = MRFROMP(GuiListAllocItemText(window, selected));
      return true;
    }
    case GUIPROP_LISTCOUNT:
      result = Query(window, LM_QUERYITEMCOUNT, 0);
      return true;
    case GUIPROP_LISTSELECTION:
      result = Query(window, LM_QUERYSELECTION, LIT_FIRST);
      return true;
    case GUIPROP_LISTTOP:
      result = Query(window, LM_QUERYTOPINDEX, 0);
      return true;
    default:
      return false;
  }
}

MRESULT ListClassProc(const ListClass& c, HWND window, ULONG message, MPARAM first,
                      MPARAM second) noexcept {
  if (message == WM_CREATE) GuiRefreshBaseClass(c.cls);
  MRESULT result = nullptr;
  if (GuiStdControlAnswer(c.cls, c.procedure, c.kind, window, message, second, result))
    return result;
  if ((message == WM_GUIGETPROPERTY || message == WM_GUISETPROPERTY) &&
      OwnProperty(c, window, message, SHORT2FROMMP(first), second, result))
    return result;
  return GuiStdControlDefault(c.cls, window, message, first, second);
}

}  // namespace

MRESULT GuiListBoxProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  static constexpr ListClass kListBox{GuiStdClass::ListBox, GuiListBoxProc, "Listbox", true};
  return ListClassProc(kListBox, window, message, first, second);
}

MRESULT GuiComboBoxProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  static constexpr ListClass kComboBox{GuiStdClass::ComboBox, GuiComboBoxProc, "Combobox", false};
  return ListClassProc(kComboBox, window, message, first, second);
}
