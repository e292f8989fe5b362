// FindFrame: finds the entry's text in the lines of the main list without regard to case,
// line after line from the one after the last selected line, or every match at once.
#include "mainwindow/find_window.h"

#include "dialogs/find_window_ids.h"
#include "dialogs/main_window_ids.h"
#include "app/frame_events.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/window_placement.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"
#include "qlnls_texts.h"

SHORT FindStopRequested = 0;

namespace {

GuiWindowRef& FindControl(GuiWindowRef& control, LONG id, const char* kind) {
  return GuiControlFromId(FindFrame, control, id, kind);
}

GuiWindowRef& FindButton(GuiWindowRef& control) {
  return FindControl(control, IDC_FIND_FIND, "Push Button");
}
GuiWindowRef& ResultLine(GuiWindowRef& control) {
  return FindControl(control, IDC_FIND_RESULT, "Static Text");
}
GuiWindowRef& FindEntry(GuiWindowRef& control) {
  return FindControl(control, IDC_FIND_TEXT, "Entry Field");
}

void SetFindButtonEnabled(bool enabled) {
  GuiWindowRef button;
  GuiSetProperty(FindButton(button), GUIPROP_ENABLED, enabled ? 1 : 0);
}

GuiWindowRef& StatusField1(GuiWindowRef& field) {
  GuiWindowRef bar;
  GuiControlFromId(MainFrame, bar, IDC_MAIN_STATUS_BAR, "Status Bar");
  return GuiControlFromId(bar, field, IDC_MAIN_STATUS_ACTIVITY, "Status Field");
}

// Writes the search state into status field 1 and keeps it as the field's activity text.
void ShowSearchState(const GuiString& text) {
  GuiWindowRef field;
  GuiSetPropertyText(StatusField1(field), GUIPROP_TEXT, text);
  MainStatusBarField1Save();
}

// The line after the last selected line of the list, 0 when none is selected.
LONG StartLine(const GuiWindowRef& list) {
  LONG last = GuiGetPropertyLong(list, GUIPROP_LISTSELECTION);
  if (last < 0) return 0;
  for (LONG next = GuiListNextSelected(list, last); next >= 0;
       next = GuiListNextSelected(list, next))
    last = next;
  return last + 1;
}

// Selects the matching lines from the start line on: the first one alone, made the top
// line, or with highlightAll every one, beside the lines selected before. True when a
// line matched.
bool SearchMainList(const GuiWindowRef& list, LONG count, const GuiString& text,
                    bool highlightAll) {
  const GuiString wanted = GuiUCase(text);
  bool found = false;
  for (LONG line = StartLine(list); line < count && FindStopRequested == 0; ++line) {
    if (GuiInStr(GuiUCase(GuiListItemText(list, line)), wanted, 0) < 0) continue;
    found = true;
    if (highlightAll) {
      GuiListSelect(list, line, 1);
      continue;
    }
    MainSelectNone();
    GuiListSelect(list, line, 1);
    GuiSetPropertyLong(list, GUIPROP_LISTTOP, line);
    break;
  }
  return found;
}

// An event procedure that answers nothing, as the frame's event table takes it.
GuiFrameEvents& FindFrameEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(FindFrame, "FindFrame");
    e.control(IDC_FIND_FIND, "FindButton");
    e.control(IDC_FIND_CANCEL, "CancelButton");
    e.control(IDC_FIND_TEXT, "FindEntry");
    e.notification(IDC_FIND_TEXT, EN_CHANGE, "Change");
    e.on("FindFrame.Create", Run<FindFrameCreate>);
    e.on("FindFrame.FindButton.Click", Run<FindFrameFindButtonClick>);
    e.on("FindFrame.CancelButton.Click", Run<FindFrameCancelButtonClick>);
    e.on("FindFrame.FindEntry.Change", Run<FindFrameFindEntryChange>);
    return e;
  }();
  return events;
}

}  // namespace

MRESULT FindFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // A close goes the dialog's way, as Cancel: it stops a running search first.
  if (message == WM_CLOSE) return GuiDefFrameProc(WinDefDlgProc, window, message, first, second);
  return FindFrameEvents().dispatch(window, message, first, second);
}

void FindFrameCreate() {
  EnterTracedProcedure("FindFrame.Create");
  SetFrameTitle(FindFrame, WLS(TXT_FIND_TITLE));
  GuiWindowRef control;
  GuiSetPropertyText(FindButton(control), GUIPROP_TEXT, WLS(TXT_FIND_BUTTON));
  GuiSetPropertyText(FindControl(control, IDC_FIND_CANCEL, "Push Button"), GUIPROP_TEXT,
                     WLS(TXT_CANCEL));
  GuiSetPropertyText(FindControl(control, IDC_FIND_LABEL, "Static Text"), GUIPROP_TEXT,
                     WLS(TXT_FIND_LABEL));
  GuiSetPropertyText(FindControl(control, IDC_FIND_HIGHLIGHT_ALL, "Checkbox"), GUIPROP_TEXT,
                     WLS(TXT_FIND_HIGHLIGHT_ALL));
  // Any text a line can hold, not an entry field's default 32 characters.
  GuiSetProperty(FindEntry(control), GUIPROP_TEXTLIMIT, CCHMAXPATH - 1);
  TopRightFrame(FindFrame);
  // The frame is not shown yet, so the entry takes the focus when it shows.
  if (GuiSetFocus(FindEntry(control)) == 0)
    WinSetWindowULong(FindFrame.window, QWL_HWNDFOCUSSAVE, control.window);
  SetFindButtonEnabled(false);
  MainSelectNone();
}

void FindFrameFindEntryChange() {
  GuiWindowRef entry;
  const GuiString text = GuiGetPropertyText(FindEntry(entry), GUIPROP_TEXT);
  SetFindButtonEnabled(!text.isNothing() && text != GuiString(""));
  MainSelectNone();
}

void FindFrameFindButtonClick() {
  EnterProcedure("FindFrame.FindButton.Click");
  FindStopRequested = 0;
  SetFindButtonEnabled(false);
  ShowSearchState(WLS(TXT_FIND_FINDING));

  // After a search without a match the next one starts from the top.
  GuiWindowRef result;
  if (GuiGetPropertyText(ResultLine(result), GUIPROP_TEXT) == WLS(TXT_FIND_NOT_FOUND)) {
    MainSelectNone();
    GuiSetPropertyText(result, GUIPROP_TEXT, "");
  }

  GuiWindowRef entry, box, list;
  const GuiString text = GuiGetPropertyText(FindEntry(entry), GUIPROP_TEXT);
  GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
  const LONG count = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
  if (!text.isNothing() && text != GuiString("") && count > 1) {
    const bool highlightAll = GuiGetProperty(FindControl(box, IDC_FIND_HIGHLIGHT_ALL, "Checkbox"),
                                             GUIPROP_CHECKSTATE) != 0;
    if (!SearchMainList(list, count, text, highlightAll))
      GuiSetPropertyText(result, GUIPROP_TEXT, WLS(TXT_FIND_NOT_FOUND));
  }

  ShowSearchState(WLS(TXT_FIND_FINDING) + " " + WLS(TXT_DONE));
  SetFindButtonEnabled(true);
}

void FindFrameCancelButtonClick() {
  EnterProcedure("FindFrame.CancelButton.Click");
  GuiWindowRef field;
  if (GuiGetPropertyText(StatusField1(field), GUIPROP_TEXT) == WLS(TXT_FIND_FINDING)) {
    FindStopRequested = 1;
    return;
  }
  GuiDismissDialog(FindFrame, 0);
}
