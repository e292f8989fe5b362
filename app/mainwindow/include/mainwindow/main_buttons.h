// The main window's controls kept in step with what may be done: the buttons and menu
// items for the current archive, list and selection; the status bar (activity text and
// help line in field 1, selection count in field 2); the selection counter thread; the
// hidden-buttons layout; and two small control statements used at start-up.
#pragma once
#include <cstdint>
#include <vector>

#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// The activity text of status field 1 as last kept by MainStatusBarField1Save.
extern GuiString StatusField1Text;
// The help line shown in status field 1 while the pointer is over a control that has one
// (at most 299 characters and a NUL), and the id of that control (0: none).
inline constexpr int kHelpLineSize = 300;
extern char HelpLineText[kHelpLineSize];
extern LONG LastHelpControl;

// Enables the buttons and menu items that fit CurrentArchive, the list and its selection,
// and ends the hold that MainDisableZipChangeButtons put on them.
void SetMainButtons();
// Disables everything that would start another archive operation; until the next
// SetMainButtons the selection counter leaves the buttons and items alone.
void MainDisableZipChangeButtons();
// SetMainButtons for the selection counter, on the main window's thread: nothing while an
// operation holds the buttons, and the operation's disabling done again when one started
// meanwhile; the hold stays as it is.
void SetMainButtonsUnlessHeld();
// Asks the main window, from any thread, for SetMainButtonsUnlessHeld on its own thread:
// posts it WM_MAINSETBUTTONS, which its procedure answers with that call.
inline constexpr ULONG WM_MAINSETBUTTONS = WM_USER + 60;
void MainPostButtonStates();
// Enables the commands that need no archive (opening one, searching for them, the settings
// and the product information), as the main window's creation does.
void EnableArchiveFreeCommands();
// Whether an operation holds the buttons (MainDisableZipChangeButtons ran, SetMainButtons
// not yet).
bool MainOperationHoldsButtons();

// Status field 1: keep its text, put the kept text back, show the help line.
void MainStatusBarField1Save();
void MainStatusBarField1Restore();
void MainStatusBarFieldSet();
// The text of a field of the main window's status bar (3030 activity, 3031 selection),
// read or written through its text property.
GuiString MainStatusFieldText(LONG fieldId);
void MainSetStatusFieldText(LONG fieldId, const GuiString& text);

// The selection counter: counts the selected lines of ListZipM and their sizes into static
// 3028 and status field 2, then waits on SelectionChanged; ends when SelectCountStop is 1.
void ThdMainSelectCount();
// A request to count again: SelectCountHold resets SelectionChanged, suspends the counter
// and sets SelectCountRestart; SelectCountRelease posts SelectionChanged and resumes it.
// A selection event does both at once (MainRequestSelectCount); select-all and select-none
// hold the counter while they change many lines and release it once.
void SelectCountHold();
void SelectCountRelease();
void MainRequestSelectCount();
// The member size that a main-list line's first 10 columns stand for: the number trimmed;
// a size scaled to K, M, G, T or P is the exact size of the listing's line of that text
// when MainListRememberSizes was given one, else the scaled number times 1024 per step
// (saturating); 0 when none.
std::uint64_t MainListLineSize(const GuiString& line);
// Keeps the exact sizes of the listing's lines whose size column is scaled, for
// MainListLineSize, in place of those of the listing before (the list shows one listing).
void MainListRememberSizes(const std::vector<GuiString>& lines,
                           const std::vector<std::uint64_t>& sizes);

// Switches between the layout with buttons and the hidden-buttons layout (only the list).
void MainHideButtons();

// Gives the list box LS_EXTENDEDSEL when the style text holds "Extended" and
// LS_MULTIPLESEL when it holds "Multiple" (both cleared first).
void SetLBStyle(const GuiWindowRef& parent, LONG id, const GuiString& style);
// Sets the control's font presentation parameter to the text ("8.Helv"); an empty text
// removes it.
void SetControlFont(const GuiWindowRef& control, const GuiString& font);
