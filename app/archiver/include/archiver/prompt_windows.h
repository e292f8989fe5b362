// The prompt windows: PassWordFrame asks for a password, YesNoAllCancelFrame answers an
// overwrite question, InsertFrame asks for the next disk of a spanned archive. Each runs
// modally on the thread that opens it (a pipe reader, or a worker thread) while the child
// archiver waits. PassWordFrame only stores the answer in Password; the buttons of the
// other two type their answer into the child themselves.
#pragma once
#include "gui/window_ref.h"
#include "os2.h"

// The dialog procedures (templates DLG_PASSWORD, DLG_YESNOALLCANCEL and DLG_INSERT).
MRESULT PassWordFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT YesNoAllCancelFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
MRESULT InsertFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// The event procedures.
void PassWordFrameCreate();
void PassWordFrameOKButtonClick();
void PassWordFrameCancelButtonClick();
void YesNoAllCancelFrameCreate();
void YesNoAllCancelFrameYesButtonClick();
void YesNoAllCancelFrameNoButtonClick();
void YesNoAllCancelFrameAllButtonClick();
void YesNoAllCancelFrameCancelButtonClick();
void InsertFrameCreate();
void InsertFrameOKButtonClick();
void InsertFrameCancelButtonClick();

// A frame is available as an owner when its record refers to a window and that window
// is visible.
bool PromptOwnerAvailable(const GuiWindowRef& frame);
// The owner of the overwrite and disk windows: the first available of ActiveFrame,
// AddFrame and UnZipFrame, else MainFrame.
const GuiWindowRef& PromptOwnerFrame();

// Prepares the frame record and runs the window modally. The password window is owned by
// ActiveFrame when that is available, else by nobody (the desktop); the other two by
// PromptOwnerFrame. Password holds the typed answer after ShowPassWordFrame ("" after
// Cancel or a window that could not be loaded).
void ShowPassWordFrame();
// The same for the password that the files to be added are encrypted with.
void ShowPassWordFrameToEncrypt();
void ShowYesNoAllCancelFrame();
void ShowInsertFrame();

// Makes the three windows the pipe readers' answerer, in place of the Cancel answers.
void InstallPromptWindows();
