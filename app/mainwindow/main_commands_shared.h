// What the main-window commands share: the controls of MainFrame they touch, the boxes
// they show, the name rules of their file dialogs and the saved-lines rule.
#pragma once
#include "dialogs/main_window_ids.h"
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

namespace main_commands {

// A control of MainFrame bound for one use.
class MainControl {
 public:
  MainControl(LONG id, const char* kind);
  const GuiWindowRef& ref() const { return control_; }
  operator const GuiWindowRef&() const { return control_; }  // NOLINT: a bound reference
 private:
  GuiWindowRef control_;
};
inline MainControl MainList() { return MainControl(IDC_MAIN_LIST, "Listbox"); }

// Sets the enabled property (12) of a push button of MainFrame.
void EnableMainButton(LONG id, bool enabled);

// The information box (moveable, OK) and the question box (moveable, Yes and No; true for
// Yes), owned by the frame, captions and texts by language number.
void InformationBox(const GuiWindowRef& owner, LONG caption, const GuiString& text);
bool QuestionBox(const GuiWindowRef& owner, LONG caption, const GuiString& text);
// A name, a line end and a language text: the text of the boxes that name a file.
GuiString NamedText(const GuiString& name, LONG text);

// The frame that owns the dialogs of CeateZip and SaveTo: CheckOutFrame while CheckOut's
// re-zip asks for a name, else MainFrame.
const GuiWindowRef& NameDialogOwner();
// A chosen name that is not an existing file and holds no "." gets ".zip".
GuiString WithZipExtension(const GuiString& name);
// The drive and directory of a full name, without the trailing "\" when longer than 3.
GuiString DirectoryOfName(const GuiString& name);

// Clears SavedLinesValid unless the search window is the active frame (its results are
// then held in SavedLines).
void ApplySavedLinesRule();
// SetMainButtons once a window that may have opened the archive again (after changing it)
// is left: while that open runs, its end sets them instead.
void SetMainButtonsUnlessOpening();
// Empties ListZipM, the statics 3020, 3021 and 3028 and both status fields, and keeps the
// emptied status field 1.
void ClearMainWindow();

}  // namespace main_commands
