// The pieces the main-window commands share.
#include "main_commands_shared.h"

#include "app/globals.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/sort_listing.h"
#include "dialogs/main_window_ids.h"
#include "examine/checkout.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "mainwindow/main_buttons.h"
#include "mainwindow/main_commands.h"

namespace main_commands {

namespace {
constexpr ULONG kInformationBoxId = 5;
constexpr ULONG kQuestionBoxId = 6;
constexpr ULONG kInformationStyle = MB_OK | MB_INFORMATION | MB_MOVEABLE;
constexpr ULONG kQuestionStyle = MB_YESNO | MB_QUERY | MB_MOVEABLE;
}  // namespace

// The control is looked up when the object is built, so a MainControl always reflects MainFrame as
// it is at that moment; build one where it is used.
MainControl::MainControl(LONG id, const char* kind) {
  GuiControlFromId(MainFrame, control_, id, kind);
}

void EnableMainButton(LONG id, bool enabled) {
  GuiSetProperty(MainControl(id, "Push Button"), GUIPROP_ENABLED, enabled ? 1 : 0);
}

void InformationBox(const GuiWindowRef& owner, LONG caption, const GuiString& text) {
  LanguageTextBox(owner, kInformationBoxId, kInformationStyle, caption, text);
}

// Any answer but Yes counts as no, so a caller can treat false as "leave everything as it is".
bool QuestionBox(const GuiWindowRef& owner, LONG caption, const GuiString& text) {
  return LanguageTextBox(owner, kQuestionBoxId, kQuestionStyle, caption, text) == MBID_YES;
}

GuiString NamedText(const GuiString& name, LONG text) { return name + CrLf + WLS(text); }

const GuiWindowRef& NameDialogOwner() { return ReZipActive == 1 ? CheckOutFrame : MainFrame; }

GuiString WithZipExtension(const GuiString& name) {
  // The check for an existing file comes first, so an archive without an extension can still be
  // chosen by its exact name. "C:\work\new" that does not exist becomes "C:\work\new.zip".
  if (FileDoesExist(name) || GuiInStr(name, ".", 0) >= 0) return name;
  return name + ".zip";
}

GuiString DirectoryOfName(const GuiString& name) {
  // SplitPath leaves its parts in the shared Split globals, so a caller's earlier split is
  // overwritten here.
  SplitPath(name);
  GuiString directory = SplitDrive + SplitDirectory;
  const LONG length = GuiLen(directory);
  // "C:\data\" has 8 characters and becomes "C:\data"; "C:\" has 3 and keeps its backslash,
  // without which it would no longer name the root.
  if (length > 3 && GuiRight(directory, 1) == "\\") directory = GuiLeft(directory, length - 1);
  return directory;
}

void ApplySavedLinesRule() {
  // The test against GuiNoWindow is needed because an empty ActiveFrame could otherwise equal an
  // empty SearchFrame and pass for an active search.
  const bool searchIsActive = ActiveFrame != GuiNoWindow() && ActiveFrame == SearchFrame;
  if (!searchIsActive) SavedLinesValid = 0;
}

void SetMainButtonsUnlessOpening() {
  // Both handles are emptied on this thread when their ends are handled; the open's own
  // thread sets the second one before its first ends.
  const bool opening = GuiThreadHandleNotEqual(ThdMainOpenSetupHandle, GuiNoThread()) ||
                       GuiThreadHandleNotEqual(ThdMainOpenHandle, GuiNoThread());
  if (!opening) SetMainButtons();
}

void ClearMainWindow() {
  GuiListClear(MainList());
  for (LONG id : {IDC_MAIN_TOTALS, IDC_MAIN_ARCHIVE_INFO, IDC_MAIN_SELECTION_COUNT})
    GuiSetPropertyText(MainControl(id, "Static Text"), GUIPROP_TEXT, "");
  MainSetStatusFieldText(IDC_MAIN_STATUS_ACTIVITY, "");
  MainSetStatusFieldText(IDC_MAIN_STATUS_SELECTION, "");
  // Must follow the clearing of the fields, so that the empty text is what gets kept.
  MainStatusBarField1Save();
}

}  // namespace main_commands
