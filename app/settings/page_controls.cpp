// The controls of the settings pages reached through their frame records.
#include "page_controls.h"

#include "app/window_placement.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "settings/settings_window.h"

namespace settings_page {

namespace {

// Reaches the controls of a settings page or small window by frame and id, and puts a common
// message path in front of their event tables. Bind looks the control up anew for each call, so no
// control record is kept between calls. The option helpers tie a check box to a word of
// ProgramSettings: ShowOption goes from settings to box, TakeOption from box to WorkingSettings,
// and SetOption writes both.
GuiWindowRef Bind(const GuiWindowRef& frame, LONG id, const char* kind) {
  GuiWindowRef control;
  GuiControlFromId(frame, control, id, kind);
  return control;
}

}  // namespace

bool Checked(const GuiWindowRef& frame, LONG id) {
  return GuiGetProperty(Bind(frame, id, "Checkbox"), GUIPROP_CHECKSTATE) != 0;
}

void Check(const GuiWindowRef& frame, LONG id, bool on) {
  GuiSetProperty(Bind(frame, id, "Checkbox"), GUIPROP_CHECKSTATE, on ? 1 : 0);
}

void Enable(const GuiWindowRef& frame, LONG id, bool on) {
  GuiSetProperty(Bind(frame, id, "Push Button"), GUIPROP_ENABLED, on ? 1 : 0);
}

void Show(const GuiWindowRef& frame, LONG id, bool on) {
  GuiSetProperty(Bind(frame, id, "Checkbox"), GUIPROP_VISIBLE, on ? 1 : 0);
}

GuiString Text(const GuiWindowRef& frame, LONG id) {
  return GuiGetPropertyText(Bind(frame, id, "Entry Field"), GUIPROP_TEXT);
}

void SetText(const GuiWindowRef& frame, LONG id, const GuiString& text) {
  // A string that is Nothing is turned into an empty one, so the field is cleared.
  GuiSetPropertyText(Bind(frame, id, "Entry Field"), GUIPROP_TEXT,
                     text.isNothing() ? GuiString("") : text);
}

// Finds the row by comparing member pointers. An option without a row gives 0, which makes on and
// off the same word, so every option used in an OptionBox needs a row in OptionTable.
ULONG MaskOf(ULONG ProgramSettings::*option) {
  for (const OptionInfo& info : OptionTable)
    if (info.value == option) return info.mask;
  return 0;
}

// Equality, not a bit test: with a mask of 4, the word 4 is on, while 0, 1 and 5 are all off.
bool IsOn(const ProgramSettings& settings, ULONG ProgramSettings::*option) {
  return settings.*option == MaskOf(option);
}

void ShowOption(const GuiWindowRef& frame, const OptionBox& box, const ProgramSettings& from) {
  Check(frame, box.id, IsOn(from, box.option));
}

void TakeOption(const GuiWindowRef& frame, const OptionBox& box) {
  WorkingSettings.*box.option = Checked(frame, box.id) ? MaskOf(box.option) : 0;
}

void SetOption(const GuiWindowRef& frame, const OptionBox& box, bool on) {
  Check(frame, box.id, on);
  WorkingSettings.*box.option = on ? MaskOf(box.option) : 0;
}

// The limit counts characters without the closing null, hence one less than CCHMAXPATH.
void TakeFullPaths(const GuiWindowRef& frame, std::span<const LONG> ids) {
  for (LONG id : ids)
    WinSendMsg(Bind(frame, id, "Entry Field").window, EM_SETTEXTLIMIT,
               MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
}

void ShowHelp(USHORT panel) {
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpPanel(panel);
}

MRESULT Dispatch(GuiFrameEvents& events, bool page, HWND window, ULONG message, MPARAM first,
                 MPARAM second) {
  if (message == WM_COMMAND) {
    const std::string name = events.commandEventName(SHORT1FROMMP(first));
    // Esc on a page is the Settings window's, which holds the notebook.
    if (name.empty() && page && SHORT1FROMMP(first) == DID_CANCEL)
      WinPostMsg(SettingsFrame.window, message, first, second);
    // Answered here because the default dialog procedure would dismiss the window on any
    // WM_COMMAND.
    if (name.empty()) return nullptr;
  }
  // A page is a frame without menus inside the notebook: the keys of the Settings window's
  // own frame (Alt+F4 and the other system-menu keys) go on up to it.
  if (page && message == WM_TRANSLATEACCEL) {
    // The page's own events come first; a non-null answer means the key was used, and only a null
    // one sends it to the parent.
    const MRESULT used = events.dispatch(window, message, first, second);
    if (used != nullptr) return used;
    return WinSendMsg(WinQueryWindow(window, QW_PARENT), message, first, second);
  }
  if (page && message == WM_CHAR) {
    const MRESULT used = events.dispatch(window, message, first, second);
    if (used != nullptr) return used;
    return WinSendMsg(WinQueryWindow(window, QW_PARENT), message, first, second);
  }
  return events.dispatch(window, message, first, second);
}

}  // namespace settings_page
