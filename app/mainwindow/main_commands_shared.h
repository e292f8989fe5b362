// What the main-window commands share: the controls of MainFrame they touch, the boxes
// they show, the name rules of their file dialogs and the saved-lines rule.
#pragma once
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

namespace main_commands {

// Control ids of MainFrame used by the commands.
inline constexpr LONG kListZipMId = 3014;
inline constexpr LONG kTotalsStaticId = 3020;
inline constexpr LONG kArchiveInfoStaticId = 3021;
inline constexpr LONG kSelectionCountStaticId = 3028;
inline constexpr LONG kActivityFieldId = 3030;
inline constexpr LONG kSelectionFieldId = 3031;
inline constexpr LONG kCommentsButtonId = 3004;
inline constexpr LONG kSearchButtonId = 3008;
inline constexpr LONG kDeleteButtonId = 3017;
inline constexpr LONG kCheckOutButtonId = 3027;
inline constexpr LONG kExtendedSelectionBoxId = 3024;

// A control of MainFrame bound for one use.
class MainControl {
 public:
  MainControl(LONG id, const char* kind);
  const GuiWindowRef& ref() const { return control_; }
  operator const GuiWindowRef&() const { return control_; }  // NOLINT: a bound reference
 private:
  GuiWindowRef control_;
};
inline MainControl MainList() { return MainControl(kListZipMId, "Listbox"); }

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
// Empties ListZipM, the statics 3020, 3021 and 3028 and both status fields, and keeps the
// emptied status field 1.
void ClearMainWindow();

}  // namespace main_commands
